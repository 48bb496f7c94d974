#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "views/IGameState.h"
#include "views/IStateTransition.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"
#include "views/sample/SampleControllers.h"

namespace torvane::views::sample {

class ViewControllerFactory;

class GameContext {
public:
    ViewControllerFactory* Factory = nullptr;
};

// Makes the sample's controllers on the UI context, set up with the game context.
class ViewControllerFactory {
public:
    ViewControllerFactory(GameContext& gameContext, UIContext& uiContext);

    std::shared_ptr<HubController> CreateHubController();
    std::shared_ptr<AlertController> CreateAlertController();

private:
    GameContext& gameContext_;
    UIContext& uiContext_;
};

// A state that presents the controllers it holds and drops them at its dismissal.
class AGameState : public IGameState {
public:
    explicit AGameState(ViewControllerFactory& factory) : factory_(factory) {}

    void Present(GameStateParam stateParam) override;
    void CreateControllers(GameStateParam) override {}
    void Dismiss() override;
    void SetLastState(IGameState&) override {}
    bool Active() const override { return active_; }
    void AddController(std::shared_ptr<IViewController> controller) { controllers_.push_back(std::move(controller)); }

    IStateTransition* Transition = nullptr;

protected:
    ViewControllerFactory& factory() const { return factory_; }

private:
    ViewControllerFactory& factory_;
    std::vector<std::shared_ptr<IViewController>> controllers_;
    bool active_ = false;
};

// Each visit makes a fresh hub controller.
class HomeState final : public AGameState {
public:
    using AGameState::AGameState;
    void Present(GameStateParam stateParam) override;
};

// Wires the UI framework up in the smallest way: one state with one screen, and alerts
// opened with S and closed with Backspace.
class TestInitializer {
public:
    // Views go under `root` (the canvas's).
    explicit TestInitializer(platform::ui::RectTransform* root);

    // "S" shows a new alert; "Backspace" closes the top one.
    void OnKeyReleased(std::string_view key);

    ResourcePoolViewLoader& loader() { return loader_; }
    Navigator& navigator() { return navigator_; }
    PopUpManager& popUpManager() { return popUpManager_; }

private:
    NoTransition transition_;
    Navigator navigator_{transition_};
    PopUpManager popUpManager_;
    ResourcePoolViewLoader loader_;
    GameContext gameContext_;
    UIContext uiContext_{loader_, navigator_, popUpManager_};
    ViewControllerFactory factory_{gameContext_, uiContext_};
};

}  // namespace torvane::views::sample
