/*
 * Makes the player for a race without a window, and adapts its PrivateProfile to the interfaces
 * the race reads and writes. A fresh player starts as JSON in the shape of a login answer, filled
 * from the first entries of the configuration's tables and read back as a ProfileResponse. Its
 * constructor switches PreferenceStore to a temporary file, then builds the profile, then places
 * it in the tutorial, and the destructor drops the profile before switching the store back. A
 * profile that is handed in skips the switch, which an empty _preferences path records.
 */
#include "cli/HeadlessProfile.h"

#include <unistd.h>

#include "cli/HeadlessRaceReport.h"
#include "config/chests/ChestDataJson.h"
#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/json/JsonMapping.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/IProfileAnalytics.h"
#include "platform/engine/services/PreferenceStore.h"
#include "race/PlayerDeck.h"

namespace torvane {

namespace {

using platform::engine::PreferenceStore;

// The race and the profile have separate enums for the same steps. A value outside the four cases
// falls through to Intro.
PrivateProfile::TutorialStep Step(TutorialStep step) {
    switch (step) {
        case TutorialStep::Intro: return PrivateProfile::TutorialStep::Intro;
        case TutorialStep::FirstRace: return PrivateProfile::TutorialStep::FirstRace;
        case TutorialStep::SecondRace: return PrivateProfile::TutorialStep::SecondRace;
        case TutorialStep::ThirdRace: return PrivateProfile::TutorialStep::ThirdRace;
    }
    return PrivateProfile::TutorialStep::Intro;
}

// The process id keeps apart processes running side by side, and the counter keeps apart profiles
// within one process: in process 4321 the second player's file ends in "4321-2.json".
std::filesystem::path OwnPreferenceFile() {
    static int made = 0;
    return std::filesystem::temp_directory_path() /
           ("torvane-headless-player-" + std::to_string(::getpid()) + "-" + std::to_string(++made) + ".json");
}

// The first car and the first part of each kind, owned at level 1, in one deck; the daily
// and the free chest; no chest yet, no currency, no trophies.
ProfileResponse FreshPlayer(const ConfigDatabase& config) {
    // Takes the id of whichever entry the table iterates first. It dereferences begin(), so the
    // table must not be empty; only the profile images are checked for that below.
    const auto first = [](const auto& table) { return table.begin()->second->GetUniqueId().ToString(); };
    const auto owned = [](const std::string& id) {
        return Json::array(
            {{{"itemId", id}, {"quantity", 0}, {"metadata", {{"isOwned", true}, {"isEquipped", true}, {"parts", {{"master", 1}}}}}}});
    };
    Json slots = {{"chests", Json::array()}, {"pendingChests", Json::array()}};
    // Without a game configuration the two chest keys are left out, while the empty chest lists
    // stay.
    if (const auto& game = config.GetGameData()->Config()) {
        slots["dailyChest"] = {{"id", game->Chest().DailyChest().ToString()}};
        slots["freeChest"] = {{"id", game->Chest().FreeChest().ToString()}};
    }
    // The deck names its items by the same first() ids as the owned lists, so it refers only to
    // things the player has. Changing one side alone would select a part that is not owned.
    Json profile = {
        {"Name", "Player"},
        {"PublicId", "00000000-0000-4000-8000-000000000001"},
        {"SoftCurrency", 0},
        {"HardCurrency", 0},
        // A configured picture, so that none is drawn at random from the race's generator.
        {"ProfileImageId", config.ProfileImages().Count() > 0 ? first(config.ProfileImages()) : UniqueId().ToString()},
        {"Metadata", {{"ReceivedChests", 0}}},
        {"Cars", owned(first(config.Cars()))},
        {"Engines", owned(first(config.CarEngines()))},
        {"Intakes", owned(first(config.CarIntakes()))},
        {"BrakingSystems", owned(first(config.CarBrakingSystems()))},
        {"Gearboxes", owned(first(config.CarGearboxes()))},
        {"SteeringSystems", owned(first(config.CarSteeringSystems()))},
        {"Suspensions", owned(first(config.CarSuspensions()))},
        {"Decks", Json::array({{{"Car", {{"Id", first(config.Cars())}}},
                                {"Engine", {{"Id", first(config.CarEngines())}}},
                                {"BrakingSystem", {{"Id", first(config.CarBrakingSystems())}}},
                                {"Intake", {{"Id", first(config.CarIntakes())}}},
                                {"Gearbox", {{"Id", first(config.CarGearboxes())}}},
                                {"SteeringSystem", {{"Id", first(config.CarSteeringSystems())}}},
                                {"Suspension", {{"Id", first(config.CarSuspensions())}}}}})},
        {"ChestSlots", slots},
    };
    // Going through text lets the JSON mapping fill the response, so the keys above have to match
    // what that mapping reads.
    return ReadJsonText<ProfileResponse>(Json{{"Code", "200"}, {"Profile", profile}}.dump());
}

}  // namespace

HeadlessProfile::HeadlessProfile(std::shared_ptr<const ConfigDatabase> config, int tutorialRacesDone, bool introDone,
                                 std::shared_ptr<IProfileAnalytics> analytics)
    : _devicePreferences(PreferenceStore::File()), _preferences(OwnPreferenceFile()), _config(std::move(config)) {
    // The store has to be switched before the profile exists, so that whatever the profile and
    // PlaceInTutorial save goes to the temporary file. The device's path was already kept in the
    // initializer list.
    PreferenceStore::UseFile(_preferences);
    _profile = std::make_shared<PrivateProfile>(FreshPlayer(*_config),
                                                analytics ? std::move(analytics) : std::make_shared<NullProfileAnalytics>(), _config);
    PlaceInTutorial(tutorialRacesDone, introDone);
}

// Both preference paths stay empty here, which tells the destructor that there is nothing to
// restore or delete.
HeadlessProfile::HeadlessProfile(std::shared_ptr<PrivateProfile> profile, std::shared_ptr<const ConfigDatabase> config)
    : _config(std::move(config)), _profile(std::move(profile)) {}

HeadlessProfile::~HeadlessProfile() {
    // Released first, while the store still points at the temporary file, so that a late write
    // cannot reach the device's preferences.
    _profile.reset();
    if (_preferences.empty()) return;
    PreferenceStore::UseFile(_devicePreferences);
    // With an error code, a file that cannot be removed does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(_preferences, ignored);
}

// Builds a new object on each call, so later deck changes need another call. Each getter's result
// is dereferenced unchecked: the selected deck must have a car and all six parts.
std::shared_ptr<const PlayerDeck> HeadlessProfile::SelectedDeck() const {
    const User::PlayerDeck& deck = _profile->SelectedDeck();
    auto raced = std::make_shared<PlayerDeck>();
    raced->Car = deck.GetCar()->Data();
    raced->Engine = deck.GetEngine()->Data();
    raced->Intake = deck.GetIntake()->Data();
    raced->BrakingSystem = deck.GetBrakingSystem()->Data();
    raced->Gearbox = deck.GetGearbox()->Data();
    raced->SteeringSystem = deck.GetSteeringSystem()->Data();
    raced->Suspension = deck.GetSuspension()->Data();
    raced->Deck.DeckParams = deck.DeckParams();
    raced->Deck.Car = raced->Car;
    for (const auto& ability : deck.GetAbilities()) raced->Deck.Abilities.push_back(*ability);
    raced->Power = deck.Power();
    return raced;
}

void HeadlessProfile::PlaceInTutorial(int tutorialRacesDone, bool introDone) {
    if (introDone && !_profile->IsTutorialStepFinished(PrivateProfile::TutorialStep::Intro)) {
        _profile->SetTutorialStepTo(PrivateProfile::TutorialStep::Intro, 1);
    }
    // Counts up one race at a time: from 1 race with 3 expected it sets 2, then 3. A player
    // already at 3 or more is left alone, as the loop does not start.
    for (int race = _profile->RaceCount() + 1; race <= tutorialRacesDone; ++race) _profile->SetRaceCount(race);
}

bool HeadlessProfile::IsTutorialStepFinished(TutorialStep step) const { return _profile->IsTutorialStepFinished(Step(step)); }

std::int32_t HeadlessProfile::GetTutorialSubStep(TutorialStep step) const { return _profile->GetTutorialSubStep(Step(step)); }

std::shared_ptr<const ChestData> HeadlessProfile::AddNextChestFromCycle(std::int32_t tour) {
    const auto chest = _profile->ChestInventory().AddNextChestFromCycle(tour);
    return chest ? chest->Data() : nullptr;
}

HeadlessProfileState HeadlessProfile::State() const {
    HeadlessProfileState state;
    state.raceCount = _profile->RaceCount();
    state.softCurrency = _profile->SoftCurrency();
    state.hardCurrency = _profile->HardCurrency();
    state.trophies = _profile->Trophies();
    auto& chests = _profile->ChestInventory();
    // With no daily chest the points keep their default of 0.
    if (const auto& daily = chests.GetDailyChest()) state.dailyChestPoints = daily->CurrentUnlockPoints;
    for (const auto& chest : chests.ChestSlots()) {
        if (chest) state.chests.push_back(HeadlessChestTitle(*chest->Data()));
    }
    return state;
}

}  // namespace torvane
