#include "app/ViewControllerFactory.h"

namespace torvane::app {

ViewControllerFactory::StandIn ViewControllerFactory::CreateStore() { return MakeMenuStandIn("StoreController"); }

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
