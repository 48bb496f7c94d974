/*
 * Makes a complete set of car, parts and abilities from the shipped configuration, for tests that
 * need a deck without a profile. The items are created with the struct, and Deck() combines them
 * with a new list of abilities.
 */
#pragma once

#include <memory>

#include "metagame/decks/PlayerDeck.h"
#include "metagame/support/ShippedConfig.h"

namespace torvane::testing {

// New items over the first record of each shipped catalogue, with no owned levels.
struct ShippedItems {
    User::PlayerDeck::Car car = Make<CarData::CarItem>(ShippedConfig()->Cars());
    User::PlayerDeck::Engine engine = Make<CarEngineData::PartItem>(ShippedConfig()->CarEngines());
    User::PlayerDeck::BrakingSystem brakingSystem = Make<CarBrakingSystemData::PartItem>(ShippedConfig()->CarBrakingSystems());
    User::PlayerDeck::Intake intake = Make<CarIntakeData::PartItem>(ShippedConfig()->CarIntakes());
    User::PlayerDeck::Gearbox gearbox = Make<CarGearboxData::PartItem>(ShippedConfig()->CarGearboxes());
    User::PlayerDeck::SteeringSystem steeringSystem = Make<CarSteeringSystemData::PartItem>(ShippedConfig()->CarSteeringSystems());
    User::PlayerDeck::Suspension suspension = Make<CarSuspensionData::PartItem>(ShippedConfig()->CarSuspensions());

    // Covers each ability in the configuration, not just the first, and makes new objects at each
    // call.
    User::PlayerDeck::Abilities Abilities() const {
        User::PlayerDeck::Abilities abilities;
        for (const auto& [id, ability] : ShippedConfig()->Abilities()) abilities.push_back(std::make_shared<AbilityData::Item>(ability, 0));
        return abilities;
    }
    // The car and parts come from this struct's members, while the abilities are new for each
    // deck.
    std::unique_ptr<User::PlayerDeck> Deck() const {
        return std::make_unique<User::PlayerDeck>(car, engine, brakingSystem, intake, gearbox, steeringSystem, suspension, Abilities());
    }

private:
    // Reads the first record without a check, so the table must have one. The null last argument
    // stands for the missing owned levels.
    template <typename Item, typename Table>
    static std::shared_ptr<Item> Make(const Table& table) {
        return std::make_shared<Item>(table.begin()->second, ShippedRarities(), nullptr);
    }
};

}  // namespace torvane::testing
