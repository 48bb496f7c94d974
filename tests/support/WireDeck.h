#pragma once

#include <cstdint>

#include "config/database/ConfigDatabase.h"
#include "net/messages/MatchProfile.h"

namespace torvane::testing {

// A wire deck of the first entry of each table, the car at carLevel and its six parts at
// partLevel, naming no abilities.
inline MatchProfile::Deck FirstWireDeck(const ConfigDatabase& config, std::int32_t carLevel = 1, std::int32_t partLevel = 1) {
    MatchProfile::Deck deck;
    deck.Car.Id = config.Cars().begin()->first;
    deck.Engine.Id = config.CarEngines().begin()->first;
    deck.Intake.Id = config.CarIntakes().begin()->first;
    deck.BrakingSystem.Id = config.CarBrakingSystems().begin()->first;
    deck.Gearbox.Id = config.CarGearboxes().begin()->first;
    deck.SteeringSystem.Id = config.CarSteeringSystems().begin()->first;
    deck.Suspension.Id = config.CarSuspensions().begin()->first;
    for (MatchProfile::CarPart* part : deck.Parts()) part->Metadata.PartLevels = {{CarPartIdentifier::master, partLevel}};
    deck.Car.Metadata.PartLevels = {{CarPartIdentifier::master, carLevel}};
    return deck;
}

}  // namespace torvane::testing
