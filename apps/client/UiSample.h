#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace torvane::client {

// "torvane --ui-sample": the UI framework's sample in a window (S opens an alert, Backspace
// closes it), or offscreen into a PNG with --screenshot.
int RunUiSample(std::vector<std::string> arguments, std::ostream& errors);

}  // namespace torvane::client
