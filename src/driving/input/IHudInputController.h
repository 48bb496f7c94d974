#pragma once

#include "driving/assists/IBrakeAttention.h"

namespace torvane {

// The in-race controls as the race controllers, the tutorial HUD, the settings pop-up and the
// HUD brake warning talk to them. The input handler passes it on to the HUD brake warning;
// the HUD layer adds the operations it serves.
class IHudInputController : public IBrakeAttention {};

}  // namespace torvane
