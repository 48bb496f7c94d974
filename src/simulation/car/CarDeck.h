#pragma once

#include <memory>
#include <vector>

#include "config/CarParams.h"
#include "config/cars/CarData.h"
#include "config/driving/AbilityData.h"

namespace torvane {

// What a race car takes from a player's deck: the summed stats its two parameter sets are
// built from, the car record with its own surface factors, and the deck's abilities. The
// metagame's deck hands these over when a car is created.
struct CarDeck {
    CarParams DeckParams;
    std::shared_ptr<const CarData> Car;
    std::vector<AbilityData::Item> Abilities;
};

}  // namespace torvane
