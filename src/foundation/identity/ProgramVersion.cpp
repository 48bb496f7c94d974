/*
 * Formats the version from a fresh parse of the resource, for example "1.4 (37)". It bypasses
 * BuildInfo::Instance, so asking for the version neither logs nor changes the stored last-run
 * build number.
 */
#include "foundation/identity/ProgramVersion.h"

#include <exception>

#include "foundation/identity/BuildInfo.h"

namespace torvane {

std::optional<std::string> ProgramVersion(std::string& error) {
    const auto resource = Oxbel::BuildInfo::LoadResource();
    if (!resource) {
        error = "this build has no BuildInfo";
        return std::nullopt;
    }
    try {
        const Oxbel::BuildInfoData info(*resource);
        return info.AppVersion + " (" + info.BuildNumber + ")";
    } catch (const std::exception& failure) {
        error = std::string("BuildInfo is unreadable: ") + failure.what();
        return std::nullopt;
    }
}

}  // namespace torvane
