#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "config/cars/CarData.h"
#include "config/cars/CarPartBaseData.h"
#include "config/cars/CarParts.h"
#include "config/driving/AbilityData.h"
#include "simulation/car/CarDeck.h"

namespace torvane {

class ConfigDatabase;

// A deck as a race takes it: the car and its six parts with their summed parameters, the
// three abilities in slot order, and the deck's power. The metagame's decks are turned into
// this when a match is made.
struct PlayerDeck {
    std::shared_ptr<const CarData> Car;
    std::shared_ptr<const CarEngineData> Engine;
    std::shared_ptr<const CarIntakeData> Intake;
    std::shared_ptr<const CarBrakingSystemData> BrakingSystem;
    std::shared_ptr<const CarGearboxData> Gearbox;
    std::shared_ptr<const CarSteeringSystemData> SteeringSystem;
    std::shared_ptr<const CarSuspensionData> Suspension;
    // What the race car is built from: the summed parameters, the car record and the abilities.
    CarDeck Deck;
    std::int32_t Power = 0;
    // The car's master level.
    std::int32_t Level = 1;

    // The part levels of the seven items, in the order car, engine, intake, braking system,
    // gearbox, steering system, suspension.
    using SlotLevels = std::array<PartLevels, 7>;
    SlotLevels Levels;
    // An item's master level, by its place in SlotLevels; the car's level where it has none.
    std::int32_t LevelOf(std::size_t slot) const;

    // Each item at its own part levels; abilities as given. A missing record is an
    // invalid-argument error.
    static std::shared_ptr<const PlayerDeck> Build(std::shared_ptr<const CarData> car, std::shared_ptr<const CarEngineData> engine,
                                                   std::shared_ptr<const CarIntakeData> intake,
                                                   std::shared_ptr<const CarBrakingSystemData> brakingSystem,
                                                   std::shared_ptr<const CarGearboxData> gearbox,
                                                   std::shared_ptr<const CarSteeringSystemData> steeringSystem,
                                                   std::shared_ptr<const CarSuspensionData> suspension,
                                                   std::vector<AbilityData::Item> abilities, const SlotLevels& levels);
    // Every item at the given master level.
    static std::shared_ptr<const PlayerDeck> Build(std::shared_ptr<const CarData> car, std::shared_ptr<const CarEngineData> engine,
                                                   std::shared_ptr<const CarIntakeData> intake,
                                                   std::shared_ptr<const CarBrakingSystemData> brakingSystem,
                                                   std::shared_ptr<const CarGearboxData> gearbox,
                                                   std::shared_ptr<const CarSteeringSystemData> steeringSystem,
                                                   std::shared_ptr<const CarSuspensionData> suspension,
                                                   std::vector<AbilityData::Item> abilities, std::int32_t level);
    // Five deck parameters condensed into one rating: (parameter / its physics maximum) raised
    // to its weight, per rated parameter in single precision, summed, times 1000, truncated.
    // The same figure the metagame shows for a profile deck.
    static std::int32_t CalculatePower(const CarParams& params);
    // The first three abilities of the configuration's table, in its order: what a deck that names
    // none races with.
    static std::vector<AbilityData::Item> FirstAbilities(const ConfigDatabase& config);
    // The car with the first entry of each part table and the first three abilities, at level 1.
    static std::shared_ptr<const PlayerDeck> FirstParts(const ConfigDatabase& config, std::shared_ptr<const CarData> car);
};

}  // namespace torvane
