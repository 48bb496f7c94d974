#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScreenStandInController.h"
#include "config/chests/ChestData.h"
#include "config/game/GameMode.h"
#include "foundation/core/UniqueId.h"
#include "views/CommonPopUps.h"
#include "views/ShortLivedMessageViewController.h"
#include "views/UIContext.h"
#include "views/popups/ConnectingController.h"
#include "views/popups/ContentFreePopUps.h"
#include "views/popups/ForceUpdatePopUpController.h"

namespace torvane {
class DriverInfo;
class GameCameraController;
class TrackController;
}  // namespace torvane

namespace torvane::app {

class GameContext;

// Makes every screen and pop-up controller of the client on the UI context, set up with the
// game context and the caller's arguments; it presents nothing. Screens the client does not
// have yet come as stand-ins named after the controller they stand for.
class ViewControllerFactory {
public:
    using StandIn = std::shared_ptr<ScreenStandInController>;

    // Puts itself into the game context.
    ViewControllerFactory(GameContext& gameContext, views::UIContext& uiContext);

    std::shared_ptr<views::IMenusBgController> CreateMenusBg();
    StandIn CreateTopBar();
    StandIn CreateBottomBar();
    StandIn CreateHome();
    StandIn CreateStore();
    StandIn CreateCarSelection(const UniqueId& itemId, int deckIndex);
    StandIn CreateTrainingSelection(bool online);
    StandIn CreateTourSelection(int unlockedTour);
    StandIn CreateFindingMatchPopUp();
    std::shared_ptr<views::IConfirmationPopUpController> CreateConfirmationPopUp(std::string title, std::string msg, std::string yes,
                                                                                 std::string no, std::function<void(bool)> result);
    std::shared_ptr<views::IErrorPopUpController> CreateErrorPopUp(std::string title, std::string code, std::string message,
                                                                   std::function<void()> result);
    std::shared_ptr<views::IInfoPopUpController> CreateInfoPopUp(std::string title, std::string message, std::function<void()> result);
    std::shared_ptr<views::IProcessingPopUpController> CreateProcessingPopUp();
    StandIn CreateHudCommonController(TrackController* trackController, int numberOfLaps);
    StandIn CreateHudInputController(GameCameraController* cameraController);
    StandIn CreateHudVersusController(bool online, GameCameraController* cameraController);
    StandIn CreateTrackPreviewController(const std::string& trackName, int laps, GameMode gameMode);
    std::shared_ptr<views::IConnectingController> CreateConnectingController();
    StandIn CreateHudTutorial(const StandIn& hudInput, const StandIn& hudVersusController, GameMode gameMode);
    std::shared_ptr<views::ISplashController> CreateSplash();
    StandIn CreateDecksController(int deck);
    StandIn CreateCardsController(const UniqueId& itemId, int deck);
    std::shared_ptr<views::IShortLivedMessageViewController> CreateShortLivedMessage(std::string message);
    StandIn CreatePodium(const std::vector<std::shared_ptr<DriverInfo>>& drivers, int numberOfLaps, int softReward, int trophiesReward,
                         const std::shared_ptr<ChestData::Item>& chest, const UniqueId& trackId, const UniqueId& tourId);
    StandIn CreateRaceFinishedController();
    std::shared_ptr<views::IForceUpdatePopUpController> CreateForceUpdateController(std::function<void()> onUpdatePress);

private:
    StandIn MakeStandIn(std::string name, std::string arguments = {}, ScreenBand band = ScreenBand::Middle);

    GameContext& _gameContext;
    views::UIContext& _uiContext;
};

}  // namespace torvane::app
