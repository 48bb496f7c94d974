#include "app/ViewControllerFactory.h"

#include "app/GameContext.h"
#include "screens/profile/ChangeNamePopUpController.h"
#include "screens/profile/FlagSelectionPopUpController.h"
#include "screens/store/StoreController.h"
#include "views/PopUpManager.h"

namespace torvane::app {

std::shared_ptr<screens::IStoreController> ViewControllerFactory::CreateStore() {
    auto controller = std::make_shared<screens::StoreController>(_uiContext);
    controller->Setup(
        _gameContext,
        [this] {
            if (_gameContext.PopUps) _gameContext.PopUps->ShowPopUp(CreateChangeNamePopUp(false));
        },
        [this] {
            if (_gameContext.PopUps) _gameContext.PopUps->ShowPopUp(CreateControlsPopUp(nullptr, nullptr));
        });
    return controller;
}

// The card's pickers are pop-ups over it.
std::shared_ptr<screens::IChangeNamePopUpController> ViewControllerFactory::CreateChangeNamePopUp(bool isTutorial) {
    auto controller = std::make_shared<screens::ChangeNamePopUpController>(_uiContext);
    controller->Setup(
        _gameContext, isTutorial,
        [this](std::function<void(UniqueId)> onSelected) {
            if (_gameContext.PopUps) _gameContext.PopUps->ShowPopUp(CreateFlagSelectionPopUp(std::move(onSelected)));
        },
        [this](std::function<void(UniqueId)> onSelected) {
            if (_gameContext.PopUps) _gameContext.PopUps->ShowPopUp(CreateProfileImageSelectionPopUp(std::move(onSelected)));
        });
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateControlsPopUp(IHudInputController* hudInputController,
                                                                          ArcadeCarInputHandler* carInputHandler) {
    return MakePopUpStandIn("ControlsPopUpViewController", StandInWords({hudInputController ? "race input" : "no race input",
                                                                         carInputHandler ? "car input" : "no car input"}));
}

std::shared_ptr<screens::IFlagSelectionPopUpController> ViewControllerFactory::CreateFlagSelectionPopUp(
    std::function<void(UniqueId)> onSelected) {
    auto controller = std::make_shared<screens::FlagSelectionPopUpController>(_uiContext);
    controller->Setup(_gameContext, std::move(onSelected));
    return controller;
}

}  // namespace torvane::app
