#pragma once

#include "config/game/GameMode.h"
#include "foundation/core/UniqueId.h"
#include "race/AGameController.h"

namespace torvane {

class GameControllerFactory {
public:
    // A new object "OnServer-"/"OnClient-" + match id + "-" + mode, kept across scene loads,
    // carrying the mode's controller. A mode value outside the three is an argument error
    // "Implementation needed".
    static AGameController* Create(GameMode mode, const UniqueId& matchId, bool isServer);
};

}  // namespace torvane
