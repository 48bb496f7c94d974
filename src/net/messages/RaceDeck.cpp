/*
 * Turns a match participant's deck of ids into the immutable deck the race uses. Each id is
 * resolved to its configuration record through one lookup helper, which leaves the reason for a
 * failure in a shared error string. That string is the only failure signal: the lookups all run,
 * and the string is checked once before anything is built. The selected-deck variant checks the
 * index first and then takes the same path.
 */
#include "net/messages/RaceDeck.h"

#include "config/database/ConfigDatabase.h"

namespace torvane {

namespace {

// The record of one item, or null with the reason when the table does not hold its id.
template <typename Record>
std::shared_ptr<const Record> Lookup(const IdTable<Record>& table, const UniqueId& id, const char* what, std::string& error) {
    auto record = table.Find(id);
    // Only the first failure is recorded. If both the car and the gearbox are missing, the message
    // names the car, since the later lookup finds the text already filled.
    if (!record && error.empty()) error = std::string("the ") + what + " " + id.ToString() + " is not in the configuration";
    return record;
}

}  // namespace

std::shared_ptr<const PlayerDeck> BuildRaceDeck(const MatchProfile::Deck& deck, const ConfigDatabase& config, std::string& error) {
    // Text left from an earlier call would make the check below refuse a good deck, and would keep
    // Lookup from writing its own reason.
    error.clear();
    auto car = Lookup(config.Cars(), deck.Car.Id, "car", error);
    auto engine = Lookup(config.CarEngines(), deck.Engine.Id, "engine", error);
    auto intake = Lookup(config.CarIntakes(), deck.Intake.Id, "intake", error);
    auto braking = Lookup(config.CarBrakingSystems(), deck.BrakingSystem.Id, "braking system", error);
    auto gearbox = Lookup(config.CarGearboxes(), deck.Gearbox.Id, "gearbox", error);
    auto steering = Lookup(config.CarSteeringSystems(), deck.SteeringSystem.Id, "steering system", error);
    auto suspension = Lookup(config.CarSuspensions(), deck.Suspension.Id, "suspension", error);
    std::vector<AbilityData::Item> abilities;
    if (deck.Abilities.empty()) {
        abilities = PlayerDeck::FirstAbilities(config);
    } else {
        for (const UniqueId& id : deck.Abilities) {
            // An unknown ability is left out of the list here, but the reason it leaves in error
            // still refuses the whole deck below.
            if (auto ability = Lookup(config.Abilities(), id, "ability", error)) abilities.emplace_back(std::move(ability), 0);
        }
    }
    if (!error.empty()) return nullptr;

    PlayerDeck::SlotLevels levels;
    const auto parts = deck.Parts();
    // Slots are matched by position, so Parts() has to list the items in the order SlotLevels
    // expects.
    for (std::size_t slot = 0; slot < levels.size(); ++slot) {
        for (const auto& [part, level] : parts[slot]->Metadata.PartLevels) levels[slot].TryAdd(part, level);
    }
    return PlayerDeck::Build(std::move(car), std::move(engine), std::move(intake), std::move(braking), std::move(gearbox),
                             std::move(steering), std::move(suspension), std::move(abilities), levels);
}

std::shared_ptr<const PlayerDeck> BuildSelectedRaceDeck(const MatchProfile& profile, const ConfigDatabase& config, std::string& error) {
    // With 3 decks the indexes 0 to 2 pass, while -1 and 3 are refused; a profile without decks
    // refuses every index.
    if (profile.SelectedDeck < 0 || static_cast<std::size_t>(profile.SelectedDeck) >= profile.Decks.size()) {
        error = "the selected deck " + std::to_string(profile.SelectedDeck) + " is not one of the " + std::to_string(profile.Decks.size()) +
                " decks";
        return nullptr;
    }
    return BuildRaceDeck(profile.Decks[static_cast<std::size_t>(profile.SelectedDeck)], config, error);
}

}  // namespace torvane
