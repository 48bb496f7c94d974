#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"
#include "platform/ui/Sprite.h"

namespace torvane::screens {

// The race's outcome as the podium shows it. The rewards were computed by the race; the home
// screen applies them.
struct PodiumModel {
    struct DriverInfoModel {
        std::string PlayerName;
        std::shared_ptr<const platform::ui::Sprite> Flag;
        UniqueId ProfileImageId;
        std::shared_ptr<const platform::ui::Sprite> CarThumb;
        std::string CarStoreVisual;
        // The deck's mean level, shown one higher.
        float AverageLevel = 0.0f;
        // 1-based.
        int FinalPosition = 0;
        std::optional<std::vector<float>> LapTimes;
        // No lap times, or none of zero.
        bool FinishedRace = true;
    };

    std::vector<DriverInfoModel> DriverInfo;
    std::optional<DriverInfoModel> LocalPlayer;
    int SoftReward = 0;
    int TrophiesReward = 0;
    // None without a chest.
    std::shared_ptr<const platform::ui::Sprite> ChestIcon;
    bool HasChest = false;
    std::shared_ptr<const TrackData> Track;
    std::string TourName;
};

}  // namespace torvane::screens
