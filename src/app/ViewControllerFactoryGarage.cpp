/*
 * Builds the garage screens and hands them their ways out. A controller is first constructed on
 * the shared UI context, then Setup gives it the game context and its arguments. The car, deck and
 * card screens also receive a GarageNavigation, whose callbacks turn a screen's request into a
 * GotoState with a typed parameter. The two pop-ups get no navigation: the image picker is given a
 * selection callback, the card pop-up just its item and deck. The navigation callbacks hold the
 * factory's raw this, so the factory has to outlive whatever keeps them.
 */
#include "app/ViewControllerFactory.h"

#include "app/GameContext.h"
#include "app/GameStates.h"
#include "screens/garage/CarSelectionController.h"
#include "screens/garage/CardPopUpViewController.h"
#include "screens/garage/CardsViewController.h"
#include "screens/garage/DecksViewController.h"
#include "screens/garage/GarageNavigation.h"
#include "screens/garage/ProfileImageSelectionPopUp.h"

namespace torvane::app {

std::shared_ptr<screens::ICarSelectionController> ViewControllerFactory::CreateCarSelection(const UniqueId& itemId, int deckIndex) {
    auto controller = std::make_shared<screens::CarSelectionController>(_uiContext);
    controller->Setup(_gameContext, itemId, deckIndex, GarageWays());
    return controller;
}

std::shared_ptr<screens::IProfileImageSelectionPopUp> ViewControllerFactory::CreateProfileImageSelectionPopUp(
    std::function<void(UniqueId)> onSelected) {
    auto controller = std::make_shared<screens::ProfileImageSelectionPopUpController>(_uiContext);
    controller->Setup(_gameContext, std::move(onSelected));
    return controller;
}

screens::GarageNavigation ViewControllerFactory::GarageWays() {
    screens::GarageNavigation ways;
    // Home takes no parameter, and the zero here means it is entered without the HomeFade that the
    // home links pass for the same state.
    ways.Home = [this] { GotoState(NavigatorState::Home, nullptr, 0.0f); };
    ways.Workshop = [this](int deck) { GotoState(NavigatorState::Workshop, std::make_shared<DecksState::DecksStateParam>(deck), 0.0f); };
    ways.Cards = [this](UniqueId cardId, int deck) {
        GotoState(NavigatorState::Cards, std::make_shared<CardsState::CardsStateParam>(cardId, deck), 0.0f);
    };
    return ways;
}

std::shared_ptr<screens::IDecksViewController> ViewControllerFactory::CreateDecksController(int deck) {
    auto controller = std::make_shared<screens::DecksViewController>(_uiContext);
    controller->Setup(_gameContext, deck, GarageWays());
    return controller;
}

std::shared_ptr<screens::ICardsViewController> ViewControllerFactory::CreateCardsController(const UniqueId& itemId, int deck) {
    auto controller = std::make_shared<screens::CardsViewController>(_uiContext);
    controller->Setup(_gameContext, itemId, deck, GarageWays());
    return controller;
}

std::shared_ptr<screens::ICardPopUpController> ViewControllerFactory::CreateCardPopUp(const UniqueId& itemId, int deck) {
    auto controller = std::make_shared<screens::CardPopUpViewController>(_uiContext);
    controller->Setup(_gameContext, itemId, deck);
    return controller;
}

}  // namespace torvane::app
