#pragma once

#include <memory>
#include <string>

#include "net/messages/MatchProfile.h"
#include "platform/ui/Sprite.h"

namespace torvane {
class ConfigDatabase;
}
namespace torvane::User {
class PlayerDeck;
}

namespace torvane::screens {

// The picture named, or none for an empty name or one the atlas lacks.
std::shared_ptr<const platform::ui::Sprite> SpriteOf(const std::string& name);
// Seats of a versus race: the versus mode's players, 0 when the mode is not configured.
int VersusSeats(const ConfigDatabase& config);

// A profile's deck as a match profile carries it: record ids and master levels by slot.
MatchProfile::OwnedDeck OwnedDeckOf(const User::PlayerDeck& deck);

// What a racer's card shows of the deck a match profile names: the car's icon and the mean
// master level of car, engine, intake, braking system, gearbox and suspension. The deck index
// comes from the server: one outside the profile's decks shows no car and level 0.
struct MatchDeckFigures {
    std::shared_ptr<const platform::ui::Sprite> CarIcon;
    float AverageLevel = 0.0f;

    static MatchDeckFigures Of(const MatchProfile& profile, const ConfigDatabase& config);
};

}  // namespace torvane::screens
