/*
 * Builds the home screen with its two bars and the chest pop-ups, and wires the callbacks through
 * which they reach the rest of the game. A link either switches the navigator's state, returns a
 * newly created controller without showing it, or asks for notification permission. The chest flow
 * runs from the open-chest pop-up to the opening screen and on to the new-car pop-up, with the
 * same kind of links given at each stage. The lambdas capture this, so the factory has to outlive
 * the controllers holding them.
 */
#include "app/ViewControllerFactory.h"

#include "app/GameContext.h"
#include "app/GameStates.h"
#include "config/cars/CarData.h"
#include "metagame/decks/PlayerDeck.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/responses/OpenChestResponse.h"
#include "screens/chests/ChestOpeningController.h"
#include "screens/chests/NewCarPopUpController.h"
#include "screens/chests/OpenChestPopUpController.h"
#include "screens/home/BottomBarController.h"
#include "screens/home/HomeController.h"
#include "screens/home/TopBarViewController.h"
#include "screens/profile/IChangeNamePopUpController.h"
#include "screens/race/MatchRewardAnimation.h"
#include "screens/rankings/ITimeRankingController.h"
#include "screens/settings/IControlsPopUpController.h"
#include "services/TorvaneNotifications.h"
#include "views/PopUpManager.h"

namespace torvane::app {

screens::HomeLinks ViewControllerFactory::MakeHomeLinks() {
    screens::HomeLinks links;
    links.Goto = [this](NavigatorState state) {
        // The profile is read when the link is called, not when the links are made, so a deck
        // chosen in between is respected. Without a profile the deck is 0 and the car id is
        // UniqueId::Empty.
        const auto profile = _gameContext.PrivateProfile;
        const int deck = profile ? profile->SelectedDeckIndex() : 0;
        views::GameStateParam param;
        if (state == NavigatorState::Cars) {
            // Because one branch is nullptr, the conditional yields a temporary, and the const
            // reference extends its life to the end of this block.
            const auto& car = profile ? profile->SelectedDeck().GetCar() : nullptr;
            param = std::make_shared<CardsState::CardsStateParam>(car ? car->GetUniqueId() : UniqueId::Empty, deck);
        } else if (state == NavigatorState::Workshop) {
            param = std::make_shared<DecksState::DecksStateParam>(deck);
        } else if (state == NavigatorState::Tours) {
            param = std::make_shared<ToursState::TourStateParam>();
        }
        // A state with no branch above travels with an empty param. With deck 1 selected, Cars
        // goes out as the car's id plus deck 1 and a fade of 0, while Home goes out with no param
        // and HomeFade.
        GotoState(state, std::move(param), state == NavigatorState::Home ? HomeFade : 0.0f);
    };
    links.ToursUnlocking = [this](int tour) {
        // This route fills in UnlockedTour; the plain Goto to Tours leaves it at the param's
        // default.
        auto param = std::make_shared<ToursState::TourStateParam>();
        param->UnlockedTour = tour;
        GotoState(NavigatorState::Tours, std::move(param), 0.0f);
    };
    // Opened from the home screens, the settings get neither a HUD input controller nor a car
    // input handler.
    links.Settings = [this] { return CreateControlsPopUp(nullptr, nullptr); };
    links.Rankings = [this] { return CreateTimeRanking(); };
    // The argument is isTutorial: this link and TutorialChangeName open the same pop-up and differ
    // in that flag alone.
    links.Profile = [this] { return CreateChangeNamePopUp(false); };
    links.TutorialChangeName = [this] { return CreateChangeNamePopUp(true); };
    links.RewardAnimation = [this](platform::ui::RectTransform* target, int amount, std::shared_ptr<const platform::ui::Sprite> sprite,
                                   std::function<void()> onFinished) {
        return CreateRewardAnimation(target, amount, std::move(sprite), std::move(onFinished));
    };
    links.OpenChestPopUp = [this](int slot) { return CreateOpenChestPopUp(slot); };
    links.ChestOpening = [this](std::shared_ptr<const OpenChestResponse> response, std::shared_ptr<ChestData::Item> chest) {
        return CreateChestOpeningController(response, chest);
    };
    return links;
}

// MakeHomeLinks runs anew for this bar, the bottom bar and the home screen, so they share no link
// object, though the links lead to the same factory.
std::shared_ptr<screens::ITopBarController> ViewControllerFactory::CreateTopBar() {
    auto controller = std::make_shared<screens::TopBarViewController>(_uiContext);
    controller->Setup(_gameContext, MakeHomeLinks());
    return controller;
}

std::shared_ptr<screens::IBottomBarController> ViewControllerFactory::CreateBottomBar() {
    auto controller = std::make_shared<screens::BottomBarController>(_uiContext);
    controller->Setup(_gameContext, MakeHomeLinks());
    return controller;
}

std::shared_ptr<screens::IHomeController> ViewControllerFactory::CreateHome() {
    auto controller = std::make_shared<screens::HomeController>(_uiContext);
    controller->Setup(_gameContext, MakeHomeLinks());
    return controller;
}

screens::ChestLinks ViewControllerFactory::MakeChestLinks() {
    screens::ChestLinks links;
    links.ChestOpening = [this](std::shared_ptr<const OpenChestResponse> response, std::shared_ptr<ChestData::Item> chest) {
        return CreateChestOpeningController(response, chest);
    };
    links.NewCar = [this](std::shared_ptr<const CarData> car) { return CreateNewCarPopUp(car); };
    links.Workshop = [this](int deck) { GotoState(NavigatorState::Workshop, std::make_shared<DecksState::DecksStateParam>(deck), 0.0f); };
    // The service is looked up at call time; without it the request is dropped silently.
    links.AskNotificationPermission = [this] {
        if (_gameContext.Notifications) _gameContext.Notifications->AskForPermission();
    };
    return links;
}

// The links refer back to the factory's chest methods in a circle, but they are lambdas, so
// nothing further is created until the pop-up calls one.
std::shared_ptr<screens::IOpenChestPopUpController> ViewControllerFactory::CreateOpenChestPopUp(int slot) {
    auto controller = std::make_shared<screens::OpenChestPopUpController>(_uiContext);
    controller->Setup(_gameContext, slot, MakeChestLinks());
    return controller;
}

std::shared_ptr<screens::IChestOpeningController> ViewControllerFactory::CreateChestOpeningController(
    const std::shared_ptr<const OpenChestResponse>& openChestResponse, const std::shared_ptr<ChestData::Item>& chest) {
    auto controller = std::make_shared<screens::ChestOpeningController>(_uiContext);
    controller->Setup(_gameContext, openChestResponse, chest, MakeChestLinks());
    return controller;
}

std::shared_ptr<screens::INewCarPopUpController> ViewControllerFactory::CreateNewCarPopUp(const std::shared_ptr<const CarData>& carData) {
    auto controller = std::make_shared<screens::NewCarPopUpController>(_uiContext);
    controller->Setup(_gameContext, carData, MakeChestLinks());
    return controller;
}

}  // namespace torvane::app
