#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/ScreenStandInController.h"
#include "config/chests/ChestData.h"
#include "config/game/GameMode.h"
#include "foundation/core/UniqueId.h"
#include "views/CommonPopUps.h"
#include "views/IGameState.h"
#include "views/NavigatorState.h"
#include "views/ShortLivedMessageViewController.h"
#include "views/UIContext.h"
#include "views/popups/ConnectingController.h"
#include "views/popups/ContentFreePopUps.h"
#include "views/popups/ForceUpdatePopUpController.h"
#include "views/tutorial/ITutorialBlockerController.h"
#include "views/tutorial/ITutorialHandController.h"

namespace torvane {
class ArcadeCarInputHandler;
class CarData;
class DriverInfo;
class GameCameraController;
class IHudInputController;
class OpenChestResponse;
class RaceState;
class TrackController;
struct MatchConfig;
}  // namespace torvane

namespace torvane::platform::ui {
class RectTransform;
class Sprite;
}  // namespace torvane::platform::ui

namespace torvane::screens {
class IBottomBarController;
class ICarSelectionController;
class ICardPopUpController;
class ICardsViewController;
class IChangeNamePopUpController;
class IChestOpeningController;
class IControlsPopUpController;
class IDecksViewController;
class IFlagSelectionPopUpController;
class IHomeController;
class INewCarPopUpController;
class IOpenChestPopUpController;
class IProfileImageSelectionPopUp;
class IStoreController;
class ITimeRankingController;
class ITopBarController;
struct ChestLinks;
struct GarageNavigation;
struct HomeLinks;
}  // namespace torvane::screens

namespace torvane {
class ClientOnlineMatch;
class IRaceScreens;
class TrackData;
struct WindowedRaceOptions;
}  // namespace torvane

namespace torvane::screens {
class IFindingMatchPopUpController;
class IMatchRewardAnimationViewController;
class IPodiumController;
class IRaceFinishedViewController;
class IRaceOverPopUpController;
class IRaceOverTimeTrialPopUpController;
class ITimeRankingController;
class ITourSelectionController;
class ITrackPreviewController;
class ITrainingSelectionController;
}  // namespace torvane::screens

namespace torvane::app {

class GameContext;

// Makes every screen and pop-up controller of the client on the UI context, set up with the
// game context and the caller's arguments; it presents nothing. Screens the client does not
// have yet come as stand-ins named after the controller they stand for: a menu stand-in has a
// button back to the home screen, a pop-up stand-in one that closes it, and the home stand-in
// one per screen a player reaches from it.
class ViewControllerFactory {
public:
    using StandIn = std::shared_ptr<ScreenStandInController>;

    // Puts itself into the game context.
    ViewControllerFactory(GameContext& gameContext, views::UIContext& uiContext);

    // Shared pop-ups, the splash, the menus background and the tutorial overlay (ViewControllerFactory.cpp).
    std::shared_ptr<views::IMenusBgController> CreateMenusBg();
    std::shared_ptr<views::IConfirmationPopUpController> CreateConfirmationPopUp(std::string title, std::string msg, std::string yes,
                                                                                 std::string no, std::function<void(bool)> result);
    std::shared_ptr<views::IErrorPopUpController> CreateErrorPopUp(std::string title, std::string code, std::string message,
                                                                   std::function<void()> result);
    std::shared_ptr<views::IInfoPopUpController> CreateInfoPopUp(std::string title, std::string message, std::function<void()> result);
    std::shared_ptr<views::IProcessingPopUpController> CreateProcessingPopUp();
    std::shared_ptr<views::IConnectingController> CreateConnectingController();
    std::shared_ptr<views::ISplashController> CreateSplash();
    std::shared_ptr<views::ITutorialBlockerController> CreateTutorialBlocker(platform::ui::RectTransform* highlight,
                                                                             std::function<void()> onPressed,
                                                                             std::function<void()> onMessagesFinished,
                                                                             std::vector<std::string> messages);
    std::shared_ptr<views::ITutorialHandController> CreateTutorialHand();
    std::shared_ptr<views::IShortLivedMessageViewController> CreateShortLivedMessage(std::string message);
    std::shared_ptr<views::IForceUpdatePopUpController> CreateForceUpdateController(std::function<void()> onUpdatePress);

    // Home, its bars and the chests (ViewControllerFactoryHome.cpp).
    std::shared_ptr<screens::ITopBarController> CreateTopBar();
    std::shared_ptr<screens::IBottomBarController> CreateBottomBar();
    std::shared_ptr<screens::IHomeController> CreateHome();
    std::shared_ptr<screens::IOpenChestPopUpController> CreateOpenChestPopUp(int slot);
    std::shared_ptr<screens::IChestOpeningController> CreateChestOpeningController(
        const std::shared_ptr<const OpenChestResponse>& openChestResponse, const std::shared_ptr<ChestData::Item>& chest);
    std::shared_ptr<screens::INewCarPopUpController> CreateNewCarPopUp(const std::shared_ptr<const CarData>& carData);
    // What the home screen, its bars and the chest screens open, made here.
    screens::HomeLinks MakeHomeLinks();
    screens::ChestLinks MakeChestLinks();

    // Tours, training, rankings and the race screens (ViewControllerFactoryPlay.cpp).
    std::shared_ptr<screens::ITrainingSelectionController> CreateTrainingSelection(bool online);
    std::shared_ptr<screens::ITourSelectionController> CreateTourSelection(int unlockedTour);
    std::shared_ptr<screens::IFindingMatchPopUpController> CreateFindingMatchPopUp();
    StandIn CreateHudCommonController(TrackController* trackController, int numberOfLaps);
    StandIn CreateHudInputController(GameCameraController* cameraController);
    StandIn CreateHudVersusController(bool online, GameCameraController* cameraController);
    std::shared_ptr<screens::ITrackPreviewController> CreateTrackPreviewController(const std::string& trackName, int laps,
                                                                                   GameMode gameMode);
    std::shared_ptr<screens::IRaceOverPopUpController> CreateRaceOverPopUpController(const RaceState& raceState, short localPlayerClientId,
                                                                                     const MatchConfig& matchConfig, bool online,
                                                                                     int trophies, int prize,
                                                                                     std::shared_ptr<const platform::ui::Sprite> chestThumb,
                                                                                     bool hasEmpty);
    std::shared_ptr<screens::IRaceOverTimeTrialPopUpController> CreateRaceOverTimeTrialPopUpController(const RaceState& raceState,
                                                                                                       const MatchConfig& matchConfig);
    StandIn CreateHudTutorial(const StandIn& hudInput, const StandIn& hudVersusController, GameMode gameMode);
    std::shared_ptr<screens::ITimeRankingController> CreateTimeRanking();
    std::shared_ptr<screens::IMatchRewardAnimationViewController> CreateRewardAnimation(platform::ui::RectTransform* target, int amount,
                                                                                        std::shared_ptr<const platform::ui::Sprite> sprite,
                                                                                        std::function<void()> onFinished);
    std::shared_ptr<screens::IPodiumController> CreatePodium(const std::vector<std::shared_ptr<DriverInfo>>& drivers, int numberOfLaps,
                                                             int softReward, int trophiesReward,
                                                             const std::shared_ptr<ChestData::Item>& chest, const UniqueId& trackId,
                                                             const UniqueId& tourId);
    std::shared_ptr<screens::IRaceFinishedViewController> CreateRaceFinishedController();

    // The garage: decks, cards, car selection and profile images (ViewControllerFactoryGarage.cpp).
    std::shared_ptr<screens::ICarSelectionController> CreateCarSelection(const UniqueId& itemId, int deckIndex);
    std::shared_ptr<screens::IProfileImageSelectionPopUp> CreateProfileImageSelectionPopUp(std::function<void(UniqueId)> onSelected);
    std::shared_ptr<screens::IDecksViewController> CreateDecksController(int deck);
    std::shared_ptr<screens::ICardsViewController> CreateCardsController(const UniqueId& itemId, int deck);
    std::shared_ptr<screens::ICardPopUpController> CreateCardPopUp(const UniqueId& itemId, int deck);
    // The states the garage screens lead to.
    screens::GarageNavigation GarageWays();

    // Store, profile and settings pop-ups (ViewControllerFactoryStore.cpp).
    std::shared_ptr<screens::IStoreController> CreateStore();
    std::shared_ptr<screens::IChangeNamePopUpController> CreateChangeNamePopUp(bool isTutorial);
    std::shared_ptr<screens::IControlsPopUpController> CreateControlsPopUp(IHudInputController* hudInputController,
                                                                           ArcadeCarInputHandler* carInputHandler);
    std::shared_ptr<screens::IFlagSelectionPopUpController> CreateFlagSelectionPopUp(std::function<void(UniqueId)> onSelected);

private:
    // An online match the tour screen found, raced through the shell's navigator.
    void StartOnlineMatch(std::shared_ptr<ClientOnlineMatch> match, std::shared_ptr<const TrackData> track);
    // The shell's screens around a race's own: its states go through the navigator.
    std::function<std::shared_ptr<IRaceScreens>(std::shared_ptr<IRaceScreens>)> ScreensAroundRace();
    // An offline race in the shell's screens; false when this client runs none that way.
    bool StartScreensRace(const WindowedRaceOptions& race);
    // The race screens' way out: back to the menu, which ends the race.
    static void BackToMenu();

    // The fade into the home screen, as the menu's own return has it.
    static constexpr float HomeFade = 0.25f;

    static std::string StandInWords(std::initializer_list<std::string> parts);
    static std::string ModeName(GameMode mode);
    StandIn MakeStandIn(std::string name, std::string arguments = {}, ScreenBand band = ScreenBand::Middle);
    // A menu screen's stand-in, with its way back home.
    StandIn MakeMenuStandIn(std::string name, std::string arguments = {});
    // A pop-up's stand-in, which closes itself.
    StandIn MakePopUpStandIn(std::string name, std::string arguments = {});
    void GotoState(NavigatorState state, views::GameStateParam param, float transitionDuration);

    GameContext& _gameContext;
    views::UIContext& _uiContext;
};

}  // namespace torvane::app
