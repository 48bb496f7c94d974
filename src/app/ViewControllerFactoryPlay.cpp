/*
 * Starts races and builds the screens before, around and after them. A selection screen calls back
 * with a mode or a found match, which becomes WindowedRaceOptions; StartScreensRace offers that
 * race to the app with the navigator's screens around it, and a refusal falls back to
 * StartShellRace. An online match is offered to the app the same way, but its fallback starts the
 * match here with a headless profile and headless screens. BackToMenu is the shared exit given to
 * the podium, the race-over pop-ups and the timeout pop-up. Many lambdas capture this, so the
 * factory has to outlive them.
 */
#include "app/ViewControllerFactory.h"

#include "app/App.h"
#include "app/GameContext.h"
#include "app/NavigatorRaceScreens.h"
#include "cli/HeadlessProfile.h"
#include "cli/HeadlessScreens.h"
#include "cli/WindowedRaceOptions.h"
#include "foundation/core/Logger.h"
#include "match/ClientOnlineMatch.h"
#include "metagame/chests/ChestItem.h"
#include "metagame/profile/PrivateProfile.h"
#include "presentation/play/WindowedRace.h"
#include "race/RaceState.h"
#include "race/TutorialConstants.h"
#include "screens/race/MatchRewardAnimation.h"
#include "screens/race/PodiumController.h"
#include "screens/race/RaceFinishedViewController.h"
#include "screens/race/RaceOverPopUp.h"
#include "screens/race/RaceOverTimeTrialPopUp.h"
#include "screens/rankings/TimeRankingController.h"
#include "screens/tours/FindingMatchPopUpController.h"
#include "screens/tours/TourSelectionController.h"
#include "screens/training/TrackPreviewController.h"
#include "screens/training/TrainingSelectionController.h"
#include "views/PopUpManager.h"

namespace torvane::app {

// The training races run in the shell's screens: the time trial ends on its race-over pop-up, the
// others on the podium.
std::shared_ptr<screens::ITrainingSelectionController> ViewControllerFactory::CreateTrainingSelection(bool online) {
    auto controller = std::make_shared<screens::TrainingSelectionController>(_uiContext, [this](GameMode mode, const TrackData& track) {
        WindowedRaceOptions race;
        // TimeTrial becomes "timetrial", Tutorial becomes "tutorial3", and other modes fall
        // through to "versus". The lap count stays at the option's default, unlike in the tour's
        // offline match.
        race.race = mode == GameMode::TimeTrial ? "timetrial" : mode == GameMode::Tutorial ? "tutorial3" : "versus";
        race.track = track.Id().ToString();
        // True means the app took the race, so the fallback must be skipped or a second race would
        // be requested. Without an App instance this returns false and the next line does nothing
        // either.
        if (StartScreensRace(race)) return;
        if (App* app = App::Instance()) app->StartShellRace(race);
    });
    controller->Setup(_gameContext, online);
    return controller;
}

// Returns a wrapping function rather than screens: the race passes in its own screens and gets
// back a NavigatorRaceScreens that takes them over. The navigator and pop-ups are checked when the
// race calls it, and if either is absent the race's own screens come back unchanged.
std::function<std::shared_ptr<IRaceScreens>(std::shared_ptr<IRaceScreens>)> ViewControllerFactory::ScreensAroundRace() {
    // The return type is spelled out because the two returns have different shared_ptr types,
    // which lambda deduction would reject.
    return [this](std::shared_ptr<IRaceScreens> own) -> std::shared_ptr<IRaceScreens> {
        if (!_gameContext.Navigator || !_gameContext.PopUps) return own;
        return std::make_shared<NavigatorRaceScreens>(*_gameContext.Navigator, *_gameContext.PopUps, *this, std::move(own));
    };
}

// The two nulls are the host's match and track, which StartOnlineMatch fills in for an online
// race. A missing App counts as a refusal, so callers can treat both cases alike.
bool ViewControllerFactory::StartScreensRace(const WindowedRaceOptions& race) {
    App* app = App::Instance();
    return app && app->StartScreensRace(race, WindowedRaceHost{ScreensAroundRace(), nullptr, nullptr});
}

std::shared_ptr<screens::ITourSelectionController> ViewControllerFactory::CreateTourSelection(int unlockedTour) {
    // The shell has to be filled before the controller is made, because it is moved into the
    // constructor.
    screens::TourSelectionShell shell;
    shell.CreateFindingMatchPopUp = [this] { return CreateFindingMatchPopUp(); };
    shell.CreateErrorPopUp = [this](std::string title, std::string code, std::string message) -> std::shared_ptr<views::IViewController> {
        return CreateErrorPopUp(std::move(title), std::move(code), std::move(message), nullptr);
    };
    // The declared return type widens the ranking interface to the plain view controller that the
    // shell works with.
    shell.CreateTimeRanking = [this]() -> std::shared_ptr<views::IViewController> { return CreateTimeRanking(); };
    shell.StartOnlineMatch = [this](std::shared_ptr<ClientOnlineMatch> match, std::shared_ptr<const TrackData> track) {
        StartOnlineMatch(std::move(match), std::move(track));
    };
    // The tutorial race is the windowed race's, which seats bots of its own.
    shell.StartOfflineMatch = [this](const screens::OfflineMatchFound& found) {
        WindowedRaceOptions race;
        // The match id picks the script: SecondRaceTutorialMatchId gives "tutorial2", and another
        // id gives "tutorial3". A found match with that second id and 3 laps therefore runs as
        // "tutorial2" with laps set to 3.
        race.race = found.MatchId == TutorialConstants::SecondRaceTutorialMatchId() ? "tutorial2" : "tutorial3";
        race.track = found.TrackId.ToString();
        race.laps = found.Laps;
        if (StartScreensRace(race)) return;
        if (App* app = App::Instance()) app->StartShellRace(race);
    };
    auto controller = std::make_shared<screens::TourSelectionController>(_uiContext, std::move(shell));
    controller->Setup(_gameContext, unlockedTour);
    return controller;
}

std::shared_ptr<screens::IFindingMatchPopUpController> ViewControllerFactory::CreateFindingMatchPopUp() {
    auto controller = std::make_shared<screens::FindingMatchPopUpController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

// The race answers its screens through the navigator; its rewards wait on the profile for the
// home screen. The shell drives it with the player's controls and draws it; a shell that runs no
// race of its own gets it on the autopilot, unseen.
void ViewControllerFactory::StartOnlineMatch(std::shared_ptr<ClientOnlineMatch> match, std::shared_ptr<const TrackData> track) {
    GameContext& context = _gameContext;
    // Returns before the match is touched if one of the four is missing: the profile and database
    // build the HeadlessProfile, and the navigator and pop-ups are dereferenced in the fallback
    // below.
    if (!context.PrivateProfile || !context.ConfigDatabase || !context.Navigator || !context.PopUps) return;
    auto profile = std::make_shared<HeadlessProfile>(context.PrivateProfile, context.ConfigDatabase);
    // This is an aliasing shared_ptr: it points at the wallet inside the profile but shares
    // ownership of the whole HeadlessProfile. The wallet thus stays valid while the match holds
    // it, even when the app takes the race and the local profile pointer goes away.
    match->SetWallet(std::shared_ptr<Store::IWallet>(profile, &profile->Profile().Wallet()));
    match->SetGameAnalytics(context.Analytics);
    // The wallet, analytics and this handler are attached before either start path below, so both
    // run with the same setup. PopUps is checked again inside because the handler runs later, when
    // the check above may no longer hold.
    match->OnShowTimeoutPopUp([this](const ClientOnlineMatch::TimeoutPopUp& popUp) {
        if (!_gameContext.PopUps) return;
        _gameContext.PopUps->ShowPopUp(CreateErrorPopUp(popUp.TitleKey, popUp.Code, popUp.MessageKey, &ViewControllerFactory::BackToMenu));
    });
    if (App* app = App::Instance()) {
        WindowedRaceOptions race;
        race.race = "versus";
        // The match is copied because the fallback still needs it after a refusal; the track can
        // be moved because nothing below reads it.
        if (app->StartScreensRace(race, WindowedRaceHost{ScreensAroundRace(), match, std::move(track)})) return;
    }
    MatchContext matchContext;
    matchContext.Config = context.ConfigDatabase;
    matchContext.Profile = profile;
    // The headless screens take the place of the race's own, wrapped the same way as in
    // ScreensAroundRace, so the navigator still answers the race.
    matchContext.Screens =
        std::make_shared<NavigatorRaceScreens>(*context.Navigator, *context.PopUps, *this, std::make_shared<HeadlessScreens>());
    // Set before StartGame, so code that runs during the start can already find the match in the
    // context.
    context.ClientMatch = match;
    match->StartGame(std::move(matchContext));
}

// The track controller is ignored, so null is accepted here. The text is built from the lap count:
// 3 gives "3 laps".
ViewControllerFactory::StandIn ViewControllerFactory::CreateHudCommonController(TrackController*, int numberOfLaps) {
    return MakeStandIn("HudCommonController", std::to_string(numberOfLaps) + " laps", ScreenBand::Top);
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateHudInputController(GameCameraController*) {
    return MakeStandIn("HudInputController", {}, ScreenBand::Bottom);
}

// Online and offline differ in the text alone; the camera controller is not read.
ViewControllerFactory::StandIn ViewControllerFactory::CreateHudVersusController(bool online, GameCameraController*) {
    return MakeStandIn("HudVersusController", online ? "online" : "offline", ScreenBand::Top);
}

std::shared_ptr<screens::ITrackPreviewController> ViewControllerFactory::CreateTrackPreviewController(const std::string& trackName,
                                                                                                      int laps, GameMode gameMode) {
    auto controller = std::make_shared<screens::TrackPreviewController>(_uiContext);
    controller->Setup(_gameContext, trackName, laps, gameMode);
    return controller;
}

// The results arrive already worked out and are passed straight to Setup; the thumbnail is moved,
// so this call gives up its share of the sprite. BackToMenu goes last as the way out.
std::shared_ptr<screens::IRaceOverPopUpController> ViewControllerFactory::CreateRaceOverPopUpController(
    const RaceState& raceState, short localPlayerClientId, const MatchConfig& matchConfig, bool online, int trophies, int prize,
    std::shared_ptr<const platform::ui::Sprite> chestThumb, bool hasEmpty) {
    auto controller = std::make_shared<screens::RaceOverPopUpController>(_uiContext);
    controller->Setup(_gameContext, raceState, localPlayerClientId, matchConfig, online, trophies, prize, std::move(chestThumb), hasEmpty,
                      &ViewControllerFactory::BackToMenu);
    return controller;
}

// Unlike the versus pop-up, this one gets no player id, trophies, prize or chest, just the race
// state and the match config.
std::shared_ptr<screens::IRaceOverTimeTrialPopUpController> ViewControllerFactory::CreateRaceOverTimeTrialPopUpController(
    const RaceState& raceState, const MatchConfig& matchConfig) {
    auto controller = std::make_shared<screens::RaceOverTimeTrialPopUpController>(_uiContext);
    controller->Setup(_gameContext, raceState, matchConfig, &ViewControllerFactory::BackToMenu);
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateHudTutorial(const StandIn& hudInput, const StandIn& hudVersusController,
                                                                        GameMode gameMode) {
    // Either StandIn may be null and is then described in words. With no input but a versus HUD,
    // the list reads "no input", the versus HUD's name, then the mode's name.
    return MakeStandIn("HudTutorialController",
                       StandInWords({hudInput ? hudInput->Name() : "no input",
                                     hudVersusController ? hudVersusController->Name() : "no versus", ModeName(gameMode)}));
}

std::shared_ptr<screens::ITimeRankingController> ViewControllerFactory::CreateTimeRanking() {
    auto controller = std::make_shared<screens::TimeRankingController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

std::shared_ptr<screens::IMatchRewardAnimationViewController> ViewControllerFactory::CreateRewardAnimation(
    platform::ui::RectTransform* target, int amount, std::shared_ptr<const platform::ui::Sprite> sprite, std::function<void()> onFinished) {
    auto controller = std::make_shared<screens::MatchRewardAnimationViewController>(_uiContext);
    controller->Setup(_gameContext, target, amount, std::move(sprite), std::move(onFinished));
    return controller;
}

std::shared_ptr<screens::IPodiumController> ViewControllerFactory::CreatePodium(const std::vector<std::shared_ptr<DriverInfo>>& drivers,
                                                                                int numberOfLaps, int softReward, int trophiesReward,
                                                                                const std::shared_ptr<ChestData::Item>& chest,
                                                                                const UniqueId& trackId, const UniqueId& tourId) {
    // The chest and its data are checked separately; if either is missing, the podium gets an
    // empty icon name instead of a null dereference.
    const auto chestData = chest ? chest->Data() : nullptr;
    auto controller = std::make_shared<screens::PodiumController>(_uiContext);
    controller->Setup(_gameContext, drivers, numberOfLaps, softReward, trophiesReward, chestData ? chestData->Icon() : std::string(),
                      trackId, tourId, &ViewControllerFactory::BackToMenu);
    return controller;
}

std::shared_ptr<screens::IRaceFinishedViewController> ViewControllerFactory::CreateRaceFinishedController() {
    auto controller = std::make_shared<screens::RaceFinishedViewController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

// Reaches the app through its instance and uses no factory state, which lets it be handed out as a
// bare function address. Without an App it does nothing, and the cast discards LoadMenu's result
// on purpose.
void ViewControllerFactory::BackToMenu() {
    if (App* app = App::Instance()) static_cast<void>(app->LoadMenu(true));
}

}  // namespace torvane::app
