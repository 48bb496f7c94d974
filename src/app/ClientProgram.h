#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace torvane::app {

// "torvane" without a mode: the game as the phone starts it, in a window or, with --screenshot,
// offscreen into a PNG. "--metagame HOST:PORT" names the metagame server (else the address
// setting), "--offline" plays against the offline client. Answers the exit code.
int RunClient(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

std::string ClientUsage();

}  // namespace torvane::app
