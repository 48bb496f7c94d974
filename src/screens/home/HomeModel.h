#pragma once

#include <memory>
#include <vector>

#include "config/cars/CarData.h"
#include "metagame/chests/ChestItem.h"

namespace torvane::screens {

// What the home screen shows, built anew from the profile at every refresh.
struct HomeModel {
    std::shared_ptr<const CarData> SelectedCar;
    // The inventory's slots, null for an empty one.
    std::vector<std::shared_ptr<ChestData::Item>> ChestSlots;
    bool AnyUnlocking = false;
    float SecondsPerHard = 0.0f;
    std::shared_ptr<ChestData::Item> FreeChest;
    std::shared_ptr<ChestData::Item> DailyChest;
};

}  // namespace torvane::screens
