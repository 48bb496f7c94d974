#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace torvane {

// `torvane --vfx-scene TRACK [--cars N] [--effect NAME [--effect-frame N]] [--screenshot
// FILE.png [--frames N] [--size WxH]]`: the sandbox's bots in a race state held at Racing, with
// the ability effects of the first car on the keys (or one named effect for a screenshot).
int RunVfxScene(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace torvane
