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
    GameContext& _gameContext;
    UIContext& _uiContext;
};

// A state that presents the controllers it holds and drops them at its dismissal.
class AGameState : public IGameState {
public:
    explicit AGameState(ViewControllerFactory& factory) : _factory(factory) {}

    void Present(GameStateParam stateParam) override;
    void CreateControllers(GameStateParam) override {}
    void Dismiss() override;
    void SetLastState(IGameState&) override {}
    bool Active() const override { return _active; }
    void AddController(std::shared_ptr<IViewController> controller) { _controllers.push_back(std::move(controller)); }

    IStateTransition* Transition = nullptr;

protected:
    ViewControllerFactory& factory() const { return _factory; }

private:
    ViewControllerFactory& _factory;
    std::vector<std::shared_ptr<IViewController>> _controllers;
    bool _active = false;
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

    ResourcePoolViewLoader& loader() { return _loader; }
    Navigator& navigator() { return _navigator; }
    PopUpManager& popUpManager() { return _popUpManager; }

private:
    NoTransition _transition;
    Navigator _navigator{_transition};
    PopUpManager _popUpManager;
    ResourcePoolViewLoader _loader;
    GameContext _gameContext;
    UIContext _uiContext{_loader, _navigator, _popUpManager};
    ViewControllerFactory _factory{_gameContext, _uiContext};
};

}  // namespace torvane::views::sample
