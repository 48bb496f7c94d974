/*
 * Turns deck data into the small figures that racer screens show or send. One path goes outward: a
 * player's own deck is packed into record ids and levels for a match profile. The other comes
 * back: a received profile is resolved against the configuration into a car icon and a mean level.
 * Missing data gives null, 0 or default values.
 */
#include "screens/tours/MatchDeckFigures.h"

#include "config/database/ConfigDatabase.h"
#include "config/game/GameData.h"
#include "config/game/GameMode.h"
#include "metagame/decks/PlayerDeck.h"

namespace torvane::screens {

std::shared_ptr<const platform::ui::Sprite> SpriteOf(const std::string& name) {
    return name.empty() ? nullptr : platform::ui::Sprites::Find(name);
}

// Game data that is absent, or has no config yet, counts as 0 seats too.
int VersusSeats(const ConfigDatabase& config) {
    const auto& data = config.GetGameData();
    if (!data || !data->Config()) return 0;
    const GameData::GameModeInfo* versus = data->Config()->Modes().Find(GameMode::Versus);
    return versus ? versus->MaxPlayers() : 0;
}

namespace {

// The level is the second value of the first entry; a part without entries counts as level 0 and
// still weighs in the mean.
int MasterLevel(const MatchProfile::CarPart& part) {
    const auto& levels = part.Metadata.PartLevels;
    return levels.empty() ? 0 : levels.front().second;
}

}  // namespace

namespace {

// An empty slot gives a default item instead of being left out, so the items after it keep their
// positions.
template <class Item>
MatchProfile::OwnedItem Owned(const Item& item) {
    if (!item || !item->BaseData()) return {};
    return {item->BaseData()->GetUniqueId(), item->GetCurrentLevel()};
}

}  // namespace

MatchProfile::OwnedDeck OwnedDeckOf(const User::PlayerDeck& deck) {
    MatchProfile::OwnedDeck owned;
    owned.Slots = {Owned(deck.GetCar()),     Owned(deck.GetEngine()),         Owned(deck.GetIntake()),    Owned(deck.GetBrakingSystem()),
                   Owned(deck.GetGearbox()), Owned(deck.GetSteeringSystem()), Owned(deck.GetSuspension())};
    for (const auto& ability : deck.GetAbilities()) {
        if (ability) owned.Abilities.push_back(ability->GetUniqueId());
    }
    owned.Power = deck.Power();
    return owned;
}

MatchDeckFigures MatchDeckFigures::Of(const MatchProfile& profile, const ConfigDatabase& config) {
    MatchDeckFigures figures;
    if (profile.SelectedDeck < 0 || static_cast<std::size_t>(profile.SelectedDeck) >= profile.Decks.size()) return figures;
    const MatchProfile::Deck& deck = profile.Decks[static_cast<std::size_t>(profile.SelectedDeck)];
    if (const auto car = config.Cars().Find(deck.Car.Id)) figures.CarIcon = SpriteOf(car->Icon());
    // The divisor is 6.0 so the fraction survives: levels summing to 20 give about 3.33, where
    // integer division would give 3.
    const int sum = MasterLevel(deck.Car) + MasterLevel(deck.Engine) + MasterLevel(deck.Intake) + MasterLevel(deck.BrakingSystem) +
                    MasterLevel(deck.Gearbox) + MasterLevel(deck.Suspension);
    figures.AverageLevel = static_cast<float>(sum / 6.0);
    return figures;
}

}  // namespace torvane::screens
