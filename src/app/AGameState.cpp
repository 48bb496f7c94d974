/*
 * Brings a screen state up and takes it down again. Present reaches FinishPresentation in one of
 * two ways: at once when the registered scenes are all there, or from OnSceneLoaded when the last
 * one arrives; both compare _loadedScenes with the number of names. SetLastState has to run before
 * the old state's Dismiss, which clears the controllers it reads, and before Present, whose
 * controllers are told whether their kind was already on screen.
 */
#include "app/AGameState.h"

#include <algorithm>
#include <typeinfo>

#include "app/ScreenStandInController.h"
#include "platform/engine/core/SceneManager.h"

namespace torvane::app {

using platform::engine::SceneManager;

AGameState::AGameState(ViewControllerFactory& factory, CameraStackManager& cameraStackManager)
    : _factory(factory), _cameraStackManager(cameraStackManager) {}

AGameState::~AGameState() { StopListening(); }

std::string AGameState::KindOf(const views::IViewController& controller) {
    if (const auto* standIn = dynamic_cast<const ScreenStandInController*>(&controller)) return standIn->Name();
    return typeid(controller).name();
}

void AGameState::Present(views::GameStateParam param) {
    _hudStateParam = std::move(param);
    SetupDependencies(nullptr);
    if (!_scenesName.empty() && !_sceneLoaded) {
        _sceneLoaded = SceneManager::sceneLoaded().Subscribe(
            [this](platform::engine::Scene scene, platform::engine::LoadSceneMode) { OnSceneLoaded(scene.name()); });
    }
    for (const auto& name : _scenesName) {
        if (SceneManager::GetSceneByName(name).IsValid()) {
            ++_loadedScenes;
        } else {
            SceneManager::LoadScene(name, platform::engine::LoadSceneMode::Single);
        }
    }
    // With no scenes registered, 0 equals 0 and the state is presented without waiting.
    if (_loadedScenes == static_cast<int>(_scenesName.size())) FinishPresentation();
}

void AGameState::OnSceneLoaded(const std::string& name) {
    // The event reports any scene's load, so one that is not this state's must not count.
    if (std::find(_scenesName.begin(), _scenesName.end(), name) == _scenesName.end()) return;
    ++_loadedScenes;
    if (_loadedScenes == static_cast<int>(_scenesName.size())) FinishPresentation();
}

void AGameState::FinishPresentation() {
    if (_controllers.empty()) SetupControllers(_hudStateParam);
    PrepareCameras(_hudStateParam);
    // A controller may change the list while it is presented; present the ones registered now.
    const auto controllers = _controllers;
    for (const auto& controller : controllers) {
        const bool wasOnScreen =
            std::find(_oldStateControllers.begin(), _oldStateControllers.end(), KindOf(*controller)) != _oldStateControllers.end();
        controller->Present(wasOnScreen);
    }
    _active = true;
}

void AGameState::CreateControllers(views::GameStateParam param) {
    _hudStateParam = std::move(param);
    SetupControllers(_hudStateParam);
}

void AGameState::PrepareCameras(const views::GameStateParam&) {
    std::vector<std::string> tags;
    for (const auto& camera : _camerasInfo) tags.push_back(camera.Tag);
    _cameraStackManager.SetCamerasAuto(tags);
}

void AGameState::Dismiss() {
    // Works on a copy, so a controller that changes the list while it is dismissed cannot upset
    // the loop.
    const auto controllers = _controllers;
    for (const auto& controller : controllers) controller->Dismiss();
    _active = false;
    std::vector<std::string> retained;
    for (const auto& camera : _camerasInfo) {
        if (camera.retain) retained.push_back(camera.Tag);
    }
    if (!retained.empty()) _cameraStackManager.SetCamerasAuto(retained);
    StopListening();
    // Without this the next presentation would start from the old count and miss the moment when
    // its scenes are complete.
    _loadedScenes = 0;
    _controllers.clear();
    _oldStateControllers.clear();
    _camerasInfo.clear();
    _scenesName.clear();
}

void AGameState::SetLastState(views::IGameState& oldState) {
    if (auto* old = dynamic_cast<AGameState*>(&oldState)) {
        for (const auto& controller : old->_controllers) _oldStateControllers.push_back(KindOf(*controller));
    }
}

void AGameState::RegisterController(std::shared_ptr<views::IViewController> controller) {
    if (controller) _controllers.push_back(std::move(controller));
}

void AGameState::RegisterCamera(std::string cameraTag, bool retain) { _camerasInfo.push_back({std::move(cameraTag), retain}); }

void AGameState::RegisterScene(std::string sceneName) { _scenesName.push_back(std::move(sceneName)); }

void AGameState::StopListening() {
    // Both Dismiss and the destructor come here; the reset that follows makes a second call do
    // nothing.
    if (_sceneLoaded) SceneManager::sceneLoaded().Unsubscribe(*_sceneLoaded);
    _sceneLoaded.reset();
}

}  // namespace torvane::app
