#pragma once

#include <string>

namespace torvane {

// "version (revision)" of this build, as both programs print it.
std::string BuildVersionText();

}  // namespace torvane
