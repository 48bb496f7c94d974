#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace torvane::Scripts::Debug {

// `torvane --physics-scene NAME [--screenshot FILE.png [--frames N] [--size WxH]]`: one of the
// debug-draw scenes (cube, pyramid, polygon, penetration) in a window or offscreen; the exit code.
int RunPhysicsScene(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace torvane::Scripts::Debug
