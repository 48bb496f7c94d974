/*
 * Runs a small sample of the view framework, from start-up to its first screen. TestInitializer
 * caches the views, registers a state and goes to it; HomeState asks the factory for a hub
 * controller, which the base state presents and later dismisses. Keys open and close alerts
 * through the pop-up manager, apart from the state.
 */
#include "views/sample/SampleGame.h"

namespace torvane::views::sample {

ViewControllerFactory::ViewControllerFactory(GameContext& gameContext, UIContext& uiContext)
    : _gameContext(gameContext), _uiContext(uiContext) {
    _gameContext.Factory = this;
}

std::shared_ptr<HubController> ViewControllerFactory::CreateHubController() {
    auto controller = std::make_shared<HubController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

std::shared_ptr<AlertController> ViewControllerFactory::CreateAlertController() {
    auto controller = std::make_shared<AlertController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

void AGameState::Present(GameStateParam) {
    for (const auto& controller : _controllers) controller->Present(false);
    _active = true;
}

void AGameState::Dismiss() {
    for (const auto& controller : _controllers) controller->Dismiss();
    _active = false;
    // Emptied so that a second visit to HomeState presents its new hub alone, without the old one
    // beside it.
    _controllers.clear();
}

void HomeState::Present(GameStateParam stateParam) {
    // Added before the base call, whose loop presents just what the list holds by then.
    AddController(factory().CreateHubController());
    AGameState::Present(std::move(stateParam));
}

TestInitializer::TestInitializer(platform::ui::RectTransform* root) : _loader(root) {
    // Cached before GotoState, since the state makes a controller that needs its view.
    _loader.CacheView<HubView>(HubController::GetViewName<HubController>(), 1);
    _loader.CacheView<AlertPopupView>(AlertController::GetViewName<AlertController>(), 2);
    _navigator.RegisterState(0, std::make_shared<HomeState>(_factory));
    static_cast<void>(_navigator.GotoState(0, nullptr, 0.0f, nullptr));
}

void TestInitializer::OnKeyReleased(std::string_view key) {
    if (key == "S") {
        _popUpManager.ShowPopUp(_factory.CreateAlertController());
    } else if (key == "Backspace") {
        _popUpManager.Back();
    }
}

}  // namespace torvane::views::sample
