#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "simulation/physics/CarTemplate.h"

namespace torvane::Scripts::Debug {

// `torvane --physics-scene NAME [--screenshot FILE.png [--frames N] [--size WxH]]`: one of the
// debug-draw scenes (cube, pyramid, polygon, penetration) in a window or offscreen; the exit code.
// The car of the key-driven scenes: a 2 x 1 x 4 m body with a wheel at each lower corner.
CarTemplate TestCarTemplate();

int RunPhysicsScene(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace torvane::Scripts::Debug
