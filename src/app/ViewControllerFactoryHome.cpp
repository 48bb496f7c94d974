#include "app/ViewControllerFactory.h"

#include "app/GameContext.h"
#include "app/GameStates.h"
#include "config/cars/CarData.h"
#include "metagame/responses/OpenChestResponse.h"
#include "screens/rankings/ITimeRankingController.h"
#include "views/PopUpManager.h"

namespace torvane::app {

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

ViewControllerFactory::StandIn ViewControllerFactory::CreateOpenChestPopUp(int slot) {
    return MakePopUpStandIn("OpenChestPopUpController", "slot " + std::to_string(slot));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateChestOpeningController(const std::shared_ptr<const OpenChestResponse>&,
                                                                                   const std::shared_ptr<ChestData::Item>& chest) {
    return MakePopUpStandIn("ChestOpeningController", chest ? "a chest" : "no chest");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateNewCarPopUp(const std::shared_ptr<const CarData>& carData) {
    return MakePopUpStandIn("NewCarPopUpController", carData ? carData->GetUniqueId().ToString() : "no car");
}

}  // namespace torvane::app
