/*
 * Turns a race's result into the model the podium shows and steers what Continue does. Setup
 * resolves flags, cars, track and tour through the context's config, stores the result in _built
 * and only then sets up the screen, which gets its model from BuildModel. The view raises an event
 * for each press of Continue, and the count kept here decides whether it opens the details or
 * leaves.
 */
#include "screens/race/PodiumController.h"

#include <cmath>

#include "config/database/ConfigDatabase.h"
#include "metagame/profile/PrivateProfile.h"
#include "race/DriverInfo.h"
#include "race/PlayerDeck.h"
#include "screens/tours/MatchDeckFigures.h"

namespace torvane::screens {

namespace {

// The mean master level of car, engine, intake, braking system, gearbox and suspension.
float AverageLevel(const PlayerDeck& deck) {
    int sum = 0;
    // Slot 5 is left out on purpose of the mean named above. Dividing by 6.0 keeps the fraction: a
    // sum of 20 gives 3.33, where an integer division would give 3.
    for (std::size_t slot : {0u, 1u, 2u, 3u, 4u, 6u}) sum += deck.LevelOf(slot);
    return static_cast<float>(sum / 6.0);
}

}  // namespace

void PodiumController::Setup(views::IScreenContext& context, const std::vector<std::shared_ptr<DriverInfo>>& drivers, int, int softReward,
                             int trophiesReward, const std::string& chestIcon, UniqueId track, UniqueId tourId,
                             std::function<void()> backToMenu) {
    continueButtonPressCount = 0;
    _backToMenu = std::move(backToMenu);
    // Starts from an empty model, since LocalPlayer is assigned only on a match and would
    // otherwise survive from an earlier race.
    _built = {};
    const auto config = context.config();
    const auto profile = context.profile();
    for (const auto& driver : drivers) {
        if (!driver) continue;
        PodiumModel::DriverInfoModel entry;
        entry.PlayerName = driver->PlayerName();
        const auto flag = config ? config->GetFlag(driver->FlagId()) : nullptr;
        entry.Flag = SpriteOf(flag ? flag->SpritePath() : std::string());
        entry.ProfileImageId = driver->ProfileImageId();
        // A driver without a deck keeps an average of 0 and no car picture; the view then shows
        // level 1.0.
        if (const auto& deck = driver->Deck()) {
            if (deck->Car) {
                entry.CarThumb = SpriteOf(deck->Car->Icon());
                entry.CarStoreVisual = deck->Car->CarStoreVisualName();
            }
            entry.AverageLevel = AverageLevel(*deck);
        }
        entry.FinalPosition = driver->FinalPosition();
        entry.LapTimes = driver->LapTimes();
        // A lap of zero marks a race not completed: {41.2, 40.8, 0} gives false. Missing or empty
        // lap times count as finished.
        entry.FinishedRace = !entry.LapTimes || std::none_of(entry.LapTimes->begin(), entry.LapTimes->end(),
                                                             [](float time) { return std::fabs(time) < 1e-6f; });
        // Copied before the entry is moved into the list below; after the move it would be hollow.
        // Without a profile there is no local player and the view hides the lap times.
        if (profile && driver->PublicId() == profile->PublicId()) _built.LocalPlayer = entry;
        _built.DriverInfo.push_back(std::move(entry));
    }
    _built.SoftReward = softReward;
    _built.TrophiesReward = trophiesReward;
    _built.HasChest = !chestIcon.empty();
    _built.ChestIcon = SpriteOf(chestIcon);
    _built.Track = config ? config->Tracks().Find(track) : nullptr;
    // An empty or unknown tour id, or no config, leads to the "Versus Race" title.
    const auto tour = config && tourId != UniqueId::Empty ? config->Tours().Find(tourId) : nullptr;
    _built.TourName = tour ? tour->Title() : "Versus Race";
    SetupScreen(context);
}

void PodiumController::ResgisterViewEvents() {
    if (auto* shown = view()) Listen(shown->OnContinuePressed, [this] { OnContinuePressed(); });
}

void PodiumController::OnContinuePressed() {
    // Counted before acting, so a press that arrives during the callback is already the third.
    // Presses after the second only raise the count.
    const int presses = continueButtonPressCount++;
    if (presses == 0) {
        if (auto* shown = view()) shown->ShowRaceDetails();
    } else if (presses == 1 && _backToMenu) {
        _backToMenu();
    }
}

}  // namespace torvane::screens
