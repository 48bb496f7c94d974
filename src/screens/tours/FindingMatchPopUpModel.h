#pragma once

#include <memory>
#include <string>

#include "config/IdTable.h"
#include "config/items/ProfileImageData.h"
#include "platform/ui/Sprite.h"

namespace torvane::screens {

// The player's own card and what the opponents' reels draw from.
struct FindingMatchPopUpModel {
    std::string PlayerName;
    std::shared_ptr<const platform::ui::Sprite> PlayerFlag;
    std::shared_ptr<const platform::ui::Sprite> PlayerImage;
    std::shared_ptr<const platform::ui::Sprite> PlayerCar;
    float PlayerAverageLevel = 0.0f;
    std::shared_ptr<const IdTable<ProfileImageData>> ProfileImages;
    // Seats of a versus race.
    int NPlayers = 0;
};

}  // namespace torvane::screens
