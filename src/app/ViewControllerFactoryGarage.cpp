#include "app/ViewControllerFactory.h"

namespace torvane::app {

ViewControllerFactory::StandIn ViewControllerFactory::CreateCarSelection(const UniqueId& itemId, int deckIndex) {
    return MakeMenuStandIn("CarSelectionController", StandInWords({itemId.ToString(), "deck " + std::to_string(deckIndex)}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateProfileImageSelectionPopUp(std::function<void(UniqueId)>) {
    return MakePopUpStandIn("ProfileImageSelectionPopUpController");
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateDecksController(int deck) {
    return MakeMenuStandIn("DecksViewController", "deck " + std::to_string(deck));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateCardsController(const UniqueId& itemId, int deck) {
    return MakeMenuStandIn("CardsViewController", StandInWords({itemId.ToString(), "deck " + std::to_string(deck)}));
}

ViewControllerFactory::StandIn ViewControllerFactory::CreateCardPopUp(const UniqueId& itemId, int deck) {
    return MakePopUpStandIn("CardPopUpViewController", StandInWords({itemId.ToString(), "deck " + std::to_string(deck)}));
}

}  // namespace torvane::app
