#include "app/ViewControllerFactory.h"

#include "app/GameContext.h"
#include "screens/rankings/TimeRankingController.h"

namespace torvane::app {

ViewControllerFactory::StandIn ViewControllerFactory::CreateTrainingSelection(bool online) {
    return MakeMenuStandIn("TrainingSelectionController", online ? "online" : "offline");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateTourSelection(int unlockedTour) {
    return MakeMenuStandIn("TourSelectionController", "unlocked tour " + std::to_string(unlockedTour));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateFindingMatchPopUp() { return MakePopUpStandIn("FindingMatchPopUpController"); }

ViewControllerFactory::StandIn ViewControllerFactory::CreateHudCommonController(TrackController*, int numberOfLaps) {
    return MakeStandIn("HudCommonController", std::to_string(numberOfLaps) + " laps", ScreenBand::Top);
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateHudInputController(GameCameraController*) {
    return MakeStandIn("HudInputController", {}, ScreenBand::Bottom);
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateHudVersusController(bool online, GameCameraController*) {
    return MakeStandIn("HudVersusController", online ? "online" : "offline", ScreenBand::Top);
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateTrackPreviewController(const std::string& trackName, int laps,
                                                                                   GameMode gameMode) {
    return MakeStandIn("TrackPreviewController", StandInWords({trackName, std::to_string(laps) + " laps", ModeName(gameMode)}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateRaceOverPopUpController(const RaceState&, short localPlayerClientId,
                                                                                    const MatchConfig&, bool online, int trophies,
                                                                                    int prize, std::shared_ptr<const platform::ui::Sprite>,
                                                                                    bool hasEmpty) {
    return MakePopUpStandIn("RaceOverPopUpController",
                            StandInWords({"player " + std::to_string(localPlayerClientId), online ? "online" : "offline",
                                          std::to_string(trophies) + " trophies", std::to_string(prize) + " coins",
                                          hasEmpty ? "a free slot" : "no free slot"}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateRaceOverTimeTrialPopUpController(const RaceState&, const MatchConfig&) {
    return MakePopUpStandIn("RaceOverTimeTrialPopUpController");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateHudTutorial(const StandIn& hudInput, const StandIn& hudVersusController,
                                                                        GameMode gameMode) {
    return MakeStandIn("HudTutorialController",
                       StandInWords({hudInput ? hudInput->Name() : "no input",
                                     hudVersusController ? hudVersusController->Name() : "no versus", ModeName(gameMode)}));
}

std::shared_ptr<screens::ITimeRankingController> ViewControllerFactory::CreateTimeRanking() {
    auto controller = std::make_shared<screens::TimeRankingController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateRewardAnimation(platform::ui::RectTransform*, int amount,
                                                                            std::shared_ptr<const platform::ui::Sprite>,
                                                                            std::function<void()>) {
    return MakeStandIn("MatchRewardAnimationViewController", std::to_string(amount));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreatePodium(const std::vector<std::shared_ptr<DriverInfo>>& drivers,
                                                                   int numberOfLaps, int softReward, int trophiesReward,
                                                                   const std::shared_ptr<ChestData::Item>&, const UniqueId&,
                                                                   const UniqueId&) {
    return MakeStandIn("PodiumController",
                       StandInWords({std::to_string(drivers.size()) + " drivers", std::to_string(numberOfLaps) + " laps",
                                     std::to_string(softReward) + " coins", std::to_string(trophiesReward) + " trophies"}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateRaceFinishedController() { return MakeStandIn("RaceFinishedViewController"); }

}  // namespace torvane::app
