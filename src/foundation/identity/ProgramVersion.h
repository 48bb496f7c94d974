#pragma once

#include <optional>
#include <string>

namespace torvane {

// "version (build number)" from the built-in "BuildInfo" resource, as every program's --version
// prints it; none, with why in error, when the build has none or it does not read.
std::optional<std::string> ProgramVersion(std::string& error);

}  // namespace torvane
