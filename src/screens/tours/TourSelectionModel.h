#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/OrderedMap.h"
#include "config/tours/TourData.h"
#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"

namespace torvane::screens {

// What the tour list shows: every configured tour and track, the icons of what each tour
// unlocks (by tour number), and the player's figures.
struct TourSelectionModel {
    UniqueId SelectedTour;
    std::vector<std::shared_ptr<const TourData>> Tours;
    std::vector<std::shared_ptr<TrackData>> Tracks;
    std::map<int, std::vector<std::string>> UnlockedCars;
    std::map<int, std::vector<std::string>> UnlockedParts;
    // The profile's own map; null before a login.
    std::shared_ptr<const OrderedMap<UniqueId, std::int32_t>> PlayerTrophies;
    int PlayerSoftCurrency = 0;
    int PlayerMaxTrophies = 0;
    int NumberOfPlayersPerMatch = 0;
    int MinDailyUnlockPoints = 0;
    int MaxDailyUnlockPoints = 0;
    bool PlayAnimation = false;
};

}  // namespace torvane::screens
