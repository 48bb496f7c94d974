#include "app/ViewControllerFactory.h"

#include "app/GameContext.h"
#include "screens/store/StoreController.h"

namespace torvane::app {

std::shared_ptr<screens::IStoreController> ViewControllerFactory::CreateStore() {
    auto controller = std::make_shared<screens::StoreController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateChangeNamePopUp(bool isTutorial) {
    return MakePopUpStandIn("ChangeNamePopUpController", isTutorial ? "tutorial" : "");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateControlsPopUp(IHudInputController* hudInputController,
                                                                          ArcadeCarInputHandler* carInputHandler) {
    return MakePopUpStandIn("ControlsPopUpViewController", StandInWords({hudInputController ? "race input" : "no race input",
                                                                         carInputHandler ? "car input" : "no car input"}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateFlagSelectionPopUp(std::function<void(UniqueId)>) {
    return MakePopUpStandIn("FlagSelectionPopUpController");
}

}  // namespace torvane::app
