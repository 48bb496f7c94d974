#pragma once

namespace torvane {

// The in-race controls as the race controllers, the tutorial HUD, the settings pop-up and the
// HUD brake warning talk to them. The input handler only passes it on to the HUD brake
// warning; the HUD layer declares the operations it serves.
class IHudInputController {
public:
    virtual ~IHudInputController() = default;
};

}  // namespace torvane
