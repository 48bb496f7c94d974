#include "app/ViewControllerFactory.h"

#include <initializer_list>

#include "app/GameContext.h"
#include "app/GameStates.h"
#include "config/cars/CarData.h"
#include "metagame/responses/OpenChestResponse.h"
#include "screens/rankings/TimeRankingController.h"
#include "views/Navigator.h"
#include "views/PopUpManager.h"
#include "views/tutorial/TutorialBlockerController.h"
#include "views/tutorial/TutorialHandController.h"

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

// The fade into the home screen, as the menu's own return has it.
constexpr float kHomeFade = 0.25f;

}  // namespace

ViewControllerFactory::ViewControllerFactory(GameContext& gameContext, views::UIContext& uiContext)
    : _gameContext(gameContext), _uiContext(uiContext) {
    _gameContext.Factory = this;
}

ViewControllerFactory::StandIn ViewControllerFactory::MakeStandIn(std::string name, std::string arguments, ScreenBand band) {
    return std::make_shared<ScreenStandInController>(_uiContext, std::move(name), std::move(arguments), band);
}

void ViewControllerFactory::GotoState(NavigatorState state, views::GameStateParam param, float transitionDuration) {
    if (_gameContext.Navigator)
        static_cast<void>(_gameContext.Navigator->GotoState(static_cast<int>(state), std::move(param), transitionDuration, nullptr));
}

ViewControllerFactory::StandIn ViewControllerFactory::MakeMenuStandIn(std::string name, std::string arguments) {
    auto standIn = MakeStandIn(std::move(name), std::move(arguments));
    standIn->SetLinks({{"Back", [this] { GotoState(NavigatorState::Home, nullptr, kHomeFade); }}});
    return standIn;
}

ViewControllerFactory::StandIn ViewControllerFactory::MakePopUpStandIn(std::string name, std::string arguments) {
    auto standIn = MakeStandIn(std::move(name), std::move(arguments));
    std::weak_ptr<ScreenStandInController> self = standIn;
    standIn->SetLinks({{"Close", [this, self] {
                            if (const auto open = self.lock(); open && _gameContext.PopUps) _gameContext.PopUps->Close(*open);
                        }}});
    return standIn;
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

// The home screen's buttons, one per screen a player reaches from it.
ViewControllerFactory::StandIn ViewControllerFactory::CreateHome() {
    auto home = MakeStandIn("HomeController");
    home->SetLinks({
        {"Rankings",
         [this] {
             if (_gameContext.PopUps) _gameContext.PopUps->ShowPopUp(CreateTimeRanking());
         }},
        {"Tours", [this] { GotoState(NavigatorState::Tours, std::make_shared<ToursState::TourStateParam>(), 0.0f); }},
        {"Cars", [this] { GotoState(NavigatorState::Cars, std::make_shared<CardsState::CardsStateParam>(UniqueId::Empty, 0), 0.0f); }},
        {"Store", [this] { GotoState(NavigatorState::Store, nullptr, 0.0f); }},
        {"Training", [this] { GotoState(NavigatorState::Training, nullptr, 0.0f); }},
        {"Workshop", [this] { GotoState(NavigatorState::Workshop, std::make_shared<DecksState::DecksStateParam>(0), 0.0f); }},
    });
    return home;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateStore() { return MakeMenuStandIn("StoreController"); }

ViewControllerFactory::StandIn ViewControllerFactory::CreateCarSelection(const UniqueId& itemId, int deckIndex) {
    return MakeMenuStandIn("CarSelectionController", Words({itemId.ToString(), "deck " + std::to_string(deckIndex)}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateTrainingSelection(bool online) {
    return MakeMenuStandIn("TrainingSelectionController", online ? "online" : "offline");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateTourSelection(int unlockedTour) {
    return MakeMenuStandIn("TourSelectionController", "unlocked tour " + std::to_string(unlockedTour));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateChangeNamePopUp(bool isTutorial) {
    return MakePopUpStandIn("ChangeNamePopUpController", isTutorial ? "tutorial" : "");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateControlsPopUp(IHudInputController* hudInputController,
                                                                          ArcadeCarInputHandler* carInputHandler) {
    return MakePopUpStandIn("ControlsPopUpViewController",
                            Words({hudInputController ? "race input" : "no race input", carInputHandler ? "car input" : "no car input"}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateFindingMatchPopUp() { return MakePopUpStandIn("FindingMatchPopUpController"); }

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

ViewControllerFactory::StandIn ViewControllerFactory::CreateRaceOverPopUpController(const RaceState&, short localPlayerClientId,
                                                                                    const MatchConfig&, bool online, int trophies,
                                                                                    int prize, std::shared_ptr<const platform::ui::Sprite>,
                                                                                    bool hasEmpty) {
    return MakePopUpStandIn(
        "RaceOverPopUpController",
        Words({"player " + std::to_string(localPlayerClientId), online ? "online" : "offline", std::to_string(trophies) + " trophies",
               std::to_string(prize) + " coins", hasEmpty ? "a free slot" : "no free slot"}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateRaceOverTimeTrialPopUpController(const RaceState&, const MatchConfig&) {
    return MakePopUpStandIn("RaceOverTimeTrialPopUpController");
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

std::shared_ptr<screens::ITimeRankingController> ViewControllerFactory::CreateTimeRanking() {
    auto controller = std::make_shared<screens::TimeRankingController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

std::shared_ptr<views::ISplashController> ViewControllerFactory::CreateSplash() {
    auto controller = std::make_shared<views::SplashController>(_uiContext);
    controller->Setup();
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateFlagSelectionPopUp(std::function<void(UniqueId)>) {
    return MakePopUpStandIn("FlagSelectionPopUpController");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateProfileImageSelectionPopUp(std::function<void(UniqueId)>) {
    return MakePopUpStandIn("ProfileImageSelectionPopUpController");
}

std::shared_ptr<views::ITutorialBlockerController> ViewControllerFactory::CreateTutorialBlocker(platform::ui::RectTransform* highlight,
                                                                                                std::function<void()> onPressed,
                                                                                                std::function<void()> onMessagesFinished,
                                                                                                std::vector<std::string> messages) {
    auto controller = std::make_shared<views::TutorialBlockerController>(_uiContext);
    controller->Setup(&_gameContext, highlight, std::move(onPressed), std::move(onMessagesFinished), std::move(messages));
    return controller;
}

std::shared_ptr<views::ITutorialHandController> ViewControllerFactory::CreateTutorialHand() {
    auto controller = std::make_shared<views::TutorialHandController>(_uiContext);
    controller->Setup(&_gameContext);
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateOpenChestPopUp(int slot) {
    return MakePopUpStandIn("OpenChestPopUpController", "slot " + std::to_string(slot));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateChestOpeningController(const std::shared_ptr<const OpenChestResponse>&,
                                                                                   const std::shared_ptr<ChestData::Item>& chest) {
    return MakePopUpStandIn("ChestOpeningController", chest ? "a chest" : "no chest");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateDecksController(int deck) {
    return MakeMenuStandIn("DecksViewController", "deck " + std::to_string(deck));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateCardsController(const UniqueId& itemId, int deck) {
    return MakeMenuStandIn("CardsViewController", Words({itemId.ToString(), "deck " + std::to_string(deck)}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateCardPopUp(const UniqueId& itemId, int deck) {
    return MakePopUpStandIn("CardPopUpViewController", Words({itemId.ToString(), "deck " + std::to_string(deck)}));
}

std::shared_ptr<views::IShortLivedMessageViewController> ViewControllerFactory::CreateShortLivedMessage(std::string message) {
    auto controller = std::make_shared<views::ShortLivedMessageViewController>(_uiContext);
    controller->Setup(std::move(message), nullptr);
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateRewardAnimation(platform::ui::RectTransform*, int amount,
                                                                            std::shared_ptr<const platform::ui::Sprite>,
                                                                            std::function<void()>) {
    return MakeStandIn("MatchRewardAnimationViewController", std::to_string(amount));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateNewCarPopUp(const std::shared_ptr<const CarData>& carData) {
    return MakePopUpStandIn("NewCarPopUpController", carData ? carData->GetUniqueId().ToString() : "no car");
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
