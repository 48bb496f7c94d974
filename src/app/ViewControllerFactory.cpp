#include "app/ViewControllerFactory.h"

#include <initializer_list>

#include "app/GameContext.h"

namespace torvane::app {

namespace {

std::string Words(std::initializer_list<std::string> parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    return joined;
}

std::string ModeName(GameMode mode) {
    for (const auto& [value, name] : EnumNames<GameMode>::Members) {
        if (value == mode) return std::string(name);
    }
    return std::to_string(static_cast<int>(mode));
}

}  // namespace

ViewControllerFactory::ViewControllerFactory(GameContext& gameContext, views::UIContext& uiContext)
    : _gameContext(gameContext), _uiContext(uiContext) {
    _gameContext.Factory = this;
}

ViewControllerFactory::StandIn ViewControllerFactory::MakeStandIn(std::string name, std::string arguments, ScreenBand band) {
    return std::make_shared<ScreenStandInController>(_uiContext, std::move(name), std::move(arguments), band);
}

std::shared_ptr<views::IMenusBgController> ViewControllerFactory::CreateMenusBg() {
    auto controller = std::make_shared<views::MenusBgController>(_uiContext);
    controller->Setup();
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateTopBar() { return MakeStandIn("TopBarViewController", {}, ScreenBand::Top); }

ViewControllerFactory::StandIn ViewControllerFactory::CreateBottomBar() {
    return MakeStandIn("BottomBarController", {}, ScreenBand::Bottom);
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateHome() { return MakeStandIn("HomeController"); }

ViewControllerFactory::StandIn ViewControllerFactory::CreateStore() { return MakeStandIn("StoreController"); }

ViewControllerFactory::StandIn ViewControllerFactory::CreateCarSelection(const UniqueId& itemId, int deckIndex) {
    return MakeStandIn("CarSelectionController", Words({itemId.ToString(), "deck " + std::to_string(deckIndex)}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateTrainingSelection(bool online) {
    return MakeStandIn("TrainingSelectionController", online ? "online" : "offline");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateTourSelection(int unlockedTour) {
    return MakeStandIn("TourSelectionController", "unlocked tour " + std::to_string(unlockedTour));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateFindingMatchPopUp() { return MakeStandIn("FindingMatchPopUpController"); }

std::shared_ptr<views::IConfirmationPopUpController> ViewControllerFactory::CreateConfirmationPopUp(std::string title, std::string msg,
                                                                                                    std::string yes, std::string no,
                                                                                                    std::function<void(bool)> result) {
    auto controller = std::make_shared<views::ConfirmationPopUpController>(_uiContext);
    controller->Setup(_gameContext.MenuAudioPlayer, std::move(title), std::move(msg), std::move(yes), std::move(no), std::move(result));
    return controller;
}

std::shared_ptr<views::IErrorPopUpController> ViewControllerFactory::CreateErrorPopUp(std::string title, std::string code,
                                                                                      std::string message, std::function<void()> result) {
    auto controller = std::make_shared<views::ErrorPopUpController>(_uiContext);
    controller->Setup(_gameContext.MenuAudioPlayer, std::move(title), std::move(code), std::move(message), std::move(result));
    return controller;
}

std::shared_ptr<views::IInfoPopUpController> ViewControllerFactory::CreateInfoPopUp(std::string title, std::string message,
                                                                                    std::function<void()> result) {
    auto controller = std::make_shared<views::InfoPopUpController>(_uiContext);
    controller->Setup(_gameContext.MenuAudioPlayer, std::move(title), std::move(message), std::move(result));
    return controller;
}

std::shared_ptr<views::IProcessingPopUpController> ViewControllerFactory::CreateProcessingPopUp() {
    auto controller = std::make_shared<views::ProcessingPopUpController>(_uiContext);
    controller->Setup();
    return controller;
}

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
    return MakeStandIn("TrackPreviewController", Words({trackName, std::to_string(laps) + " laps", ModeName(gameMode)}));
}

std::shared_ptr<views::IConnectingController> ViewControllerFactory::CreateConnectingController() {
    auto controller = std::make_shared<views::ConnectingController>(_uiContext);
    controller->Setup();
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateHudTutorial(const StandIn& hudInput, const StandIn& hudVersusController,
                                                                        GameMode gameMode) {
    return MakeStandIn("HudTutorialController",
                       Words({hudInput ? hudInput->Name() : "no input", hudVersusController ? hudVersusController->Name() : "no versus",
                              ModeName(gameMode)}));
}

std::shared_ptr<views::ISplashController> ViewControllerFactory::CreateSplash() {
    auto controller = std::make_shared<views::SplashController>(_uiContext);
    controller->Setup();
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateDecksController(int deck) {
    return MakeStandIn("DecksViewController", "deck " + std::to_string(deck));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateCardsController(const UniqueId& itemId, int deck) {
    return MakeStandIn("CardsViewController", Words({itemId.ToString(), "deck " + std::to_string(deck)}));
}

std::shared_ptr<views::IShortLivedMessageViewController> ViewControllerFactory::CreateShortLivedMessage(std::string message) {
    auto controller = std::make_shared<views::ShortLivedMessageViewController>(_uiContext);
    controller->Setup(std::move(message), nullptr);
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreatePodium(const std::vector<std::shared_ptr<DriverInfo>>& drivers,
                                                                   int numberOfLaps, int softReward, int trophiesReward,
                                                                   const std::shared_ptr<ChestData::Item>&, const UniqueId&,
                                                                   const UniqueId&) {
    return MakeStandIn("PodiumController", Words({std::to_string(drivers.size()) + " drivers", std::to_string(numberOfLaps) + " laps",
                                                  std::to_string(softReward) + " coins", std::to_string(trophiesReward) + " trophies"}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateRaceFinishedController() { return MakeStandIn("RaceFinishedViewController"); }

std::shared_ptr<views::IForceUpdatePopUpController> ViewControllerFactory::CreateForceUpdateController(
    std::function<void()> onUpdatePress) {
    auto controller = std::make_shared<views::ForceUpdatePopUpController>(_uiContext);
    controller->Setup(_gameContext.MenuAudioPlayer, std::move(onUpdatePress));
    return controller;
}

}  // namespace torvane::app
