#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CameraStackManager.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Scene.h"
#include "views/IGameState.h"
#include "views/IViewController.h"

namespace torvane::app {

class ViewControllerFactory;

// The base of the client's full-screen states. A presentation registers the state's scenes and
// camera tags (SetupDependencies), loads the scenes that are missing, then makes its controllers
// (SetupControllers) unless they were made beforehand by CreateControllers, stacks its cameras
// and presents the controllers in registration order. A controller of a kind that was on screen
// in the state left for this one is presented with wasOnScreen true. Dismiss dismisses and
// forgets them all; the next presentation registers everything again.
class AGameState : public views::IGameState {
public:
    struct CameraInfo {
        std::string Tag;
        // Cameras applied again when the state is dismissed.
        bool retain = false;
    };

    AGameState(ViewControllerFactory& factory, CameraStackManager& cameraStackManager);
    ~AGameState() override;
    AGameState(const AGameState&) = delete;
    AGameState& operator=(const AGameState&) = delete;

    void Present(views::GameStateParam param) override;
    void CreateControllers(views::GameStateParam param) override;
    void Dismiss() override;
    void SetLastState(views::IGameState& oldState) override;
    bool Active() const override { return _active; }

    // In registration order; the race controllers take their HUD controllers from it.
    const std::vector<std::shared_ptr<views::IViewController>>& Controllers() const { return _controllers; }
    // What tells controllers of one kind apart: the class, or the name of a stand-in screen.
    static std::string KindOf(const views::IViewController& controller);

protected:
    virtual void PrepareCameras(const views::GameStateParam& param);
    virtual void SetupControllers(const views::GameStateParam& param) = 0;
    virtual void SetupDependencies(const views::GameStateParam& param) = 0;

    void RegisterController(std::shared_ptr<views::IViewController> controller);
    void RegisterCamera(std::string cameraTag, bool retain = false);
    void RegisterScene(std::string sceneName);

    ViewControllerFactory& factory() const { return _factory; }
    const views::GameStateParam& param() const { return _hudStateParam; }

private:
    void OnSceneLoaded(const std::string& name);
    void FinishPresentation();
    void StopListening();

    ViewControllerFactory& _factory;
    CameraStackManager& _cameraStackManager;
    std::vector<std::shared_ptr<views::IViewController>> _controllers;
    std::vector<std::string> _oldStateControllers;
    bool _active = false;
    std::vector<CameraInfo> _camerasInfo;
    std::vector<std::string> _scenesName;
    views::GameStateParam _hudStateParam;
    int _loadedScenes = 0;
    std::optional<platform::engine::Event<platform::engine::Scene, platform::engine::LoadSceneMode>::Subscription> _sceneLoaded;
};

}  // namespace torvane::app
