#include "views/sample/SampleGame.h"

namespace torvane::views::sample {

ViewControllerFactory::ViewControllerFactory(GameContext& gameContext, UIContext& uiContext)
    : gameContext_(gameContext), uiContext_(uiContext) {
    gameContext_.Factory = this;
}

std::shared_ptr<HubController> ViewControllerFactory::CreateHubController() {
    auto controller = std::make_shared<HubController>(uiContext_);
    controller->Setup(gameContext_);
    return controller;
}

std::shared_ptr<AlertController> ViewControllerFactory::CreateAlertController() {
    auto controller = std::make_shared<AlertController>(uiContext_);
    controller->Setup(gameContext_);
    return controller;
}

void AGameState::Present(GameStateParam) {
    for (const auto& controller : controllers_) controller->Present(false);
    active_ = true;
}

void AGameState::Dismiss() {
    for (const auto& controller : controllers_) controller->Dismiss();
    active_ = false;
    controllers_.clear();
}

void HomeState::Present(GameStateParam stateParam) {
    AddController(factory().CreateHubController());
    AGameState::Present(std::move(stateParam));
}

TestInitializer::TestInitializer(platform::ui::RectTransform* root) : loader_(root) {
    loader_.CacheView<HubView>(HubController::GetViewName<HubController>(), 1);
    loader_.CacheView<AlertPopupView>(AlertController::GetViewName<AlertController>(), 2);
    navigator_.RegisterState(0, std::make_shared<HomeState>(factory_));
    static_cast<void>(navigator_.GotoState(0, nullptr, 0.0f, nullptr));
}

void TestInitializer::OnKeyReleased(std::string_view key) {
    if (key == "S") {
        popUpManager_.ShowPopUp(factory_.CreateAlertController());
    } else if (key == "Backspace") {
        popUpManager_.Back();
    }
}

}  // namespace torvane::views::sample
