/*
 * Joins the version and source revision into one printable string.
 */
#include "foundation/BuildVersion.h"

#include "Version.h"

namespace torvane {

std::string BuildVersionText() {
    return std::string(build::Version) + " (" + build::GitRevision + ")";
}

}  // namespace torvane
