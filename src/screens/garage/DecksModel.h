#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/CarParams.h"
#include "metagame/decks/PlayerDeck.h"
#include "screens/garage/PanelCarAbstract.h"
#include "screens/garage/PartCard.h"

namespace torvane::screens {

// One deck of the player's as the decks screen shows it.
struct DecksModel {
    // The profile's own list, shared with it.
    std::shared_ptr<const std::vector<std::shared_ptr<User::PlayerDeck>>> Decks;
    int SelectedDeck = 0;
    // Owned cars other than the deck's.
    int OwnedCarsNumber = 0;
    // Items of the kind, other than the deck's, that their cards would upgrade / that are new.
    int UpgradesEngine = 0, UpgradesIntakes = 0, UpgradesBrakingSystems = 0, UpgradesGearboxes = 0, UpgradesSuspensions = 0;
    int NewEngine = 0, NewIntakes = 0, NewBrakingSystems = 0, NewGearboxes = 0, NewSuspensions = 0;
    PanelCarAbstractModel AbstractModel;
    CarUpgradeModel UpgradeModel;

    int Power = 0;
    // The deck's summed stats, with the car's next level, and the car's at its maximum.
    CarParams DeckParams;
    CarParams NextParams;
    CarParams MaxedParams;
    // Engine, intake, braking system, gearbox, steering system, suspension.
    std::array<std::optional<PartCard>, 6> Parts;
    // The car's title cut to the name's limit, for a deck no name was given.
    std::string DefaultDeckName;
};

}  // namespace torvane::screens
