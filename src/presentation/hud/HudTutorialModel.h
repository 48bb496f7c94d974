#pragma once

#include "config/game/GameMode.h"

namespace torvane {

class IHudInputController;
class IHudVersusController;

// What the tutorial HUD is set up with.
struct HudTutorialModel {
    IHudInputController* HudInputController = nullptr;
    IHudVersusController* HudVersusController = nullptr;
    torvane::GameMode GameMode = torvane::GameMode::Tutorial;
    int RaceCount = 0;
};

}  // namespace torvane
