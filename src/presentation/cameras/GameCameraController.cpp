/*
 * Switches the race between its gameplay cameras and lets scripted moves borrow the active one.
 * Awake finds the cameras, Setup binds them to the car, and SetActiveCamera leaves one camera
 * object active. Preview and race-end moves first disable the active gameplay camera, then drive
 * its object's transform from Update. Calls that concern one view go to the active camera;
 * orientation and race over go to every registered camera, so one switched to later is already up
 * to date.
 */
#include "presentation/cameras/GameCameraController.h"

#include <algorithm>

#include "foundation/core/Logger.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "presentation/audio/AudioObject.h"
#include "presentation/cameras/CarSmoothFollow.h"
#include "presentation/cameras/GameCamera.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "simulation/car/ICar.h"

namespace torvane {

using platform::engine::Input;
using platform::engine::Time;

GameCameraController::GameCameraController(Entity* fixed, Entity* behindHigh, Entity* behindLow)
    : _fixed(fixed), _behindHigh(behindHigh), _behindLow(behindLow) {}

GameCameraController* GameCameraController::CreateRig() {
    Entity* root = Entity::Create("GameCameraController");
    root->SetTag("GameCameraController");
    const auto camera = [root](const char* name) {
        Entity* object = Entity::Create(name);
        object->transform()->SetParent(root->transform(), false);
        // The lens comes first because GameCamera's Awake looks it up on its own object.
        object->AddComponent<CameraLens>();
        return object;
    };
    Entity* fixed = camera("FixedCamera");
    fixed->AddComponent<GameCamera>();
    Entity* high = camera("BehindHighCamera");
    high->AddComponent<CarSmoothFollow>();
    Entity* low = camera("BehindLowCamera");
    low->AddComponent<CarSmoothFollow>();
    // Added after the children are complete: Awake looks for an ICamera on each of the three
    // objects.
    return root->AddComponent<GameCameraController>(fixed, high, low);
}

void GameCameraController::Awake() {
    const std::pair<GameplayCameraType, Entity*> objects[] = {{GameplayCameraType::Fixed, _fixed.Get()},
                                                              {GameplayCameraType::BehindHigh, _behindHigh.Get()},
                                                              {GameplayCameraType::BehindLow, _behindLow.Get()}};
    for (const auto& [type, object] : objects) {
        ICamera* camera = object ? object->GetComponent<ICamera>() : nullptr;
        // A missing camera is logged and left out of the map; GetCamera then returns null for its
        // type and the forwarding calls skip it.
        if (camera == nullptr) {
            Logger::LogError("[Camera] The {0} camera object carries no gameplay camera", static_cast<int>(type));
            continue;
        }
        _cameras[type] = camera;
    }
    // All three objects start inactive, although _activeType already reads Fixed; SetActiveCamera
    // has to be called to switch one on.
    for (const auto& [type, object] : objects) {
        if (object) object->SetActive(false);
    }
}

void GameCameraController::Start() {
    // The starting orientation is passed on without raising EventOrientationChanged; Update raises
    // it for later changes only.
    _currentOrientation = Input::deviceOrientation();
    UpdateOrientation(_currentOrientation);
    _configSubscription = CameraConfig::OnConfigUpdated().Subscribe([this](const CameraConfig::Config& config) { ConfigUpdated(config); });
}

// The subscribed lambda captures this, so it must be removed before the object goes. A zero
// subscription means there is nothing to remove.
void GameCameraController::OnDestroy() {
    if (_configSubscription != 0) CameraConfig::OnConfigUpdated().Unsubscribe(_configSubscription);
    _configSubscription = 0;
}

void GameCameraController::Update() {
    if (const auto orientation = Input::deviceOrientation(); orientation != _currentOrientation) {
        _currentOrientation = orientation;
        UpdateOrientation(orientation);
        EventOrientationChanged.Invoke();
    }
    if (_previewCamera) _previewCamera->Step();
    // Steps second, so its pose stands if both scripted cameras write to the same transform in one
    // frame.
    if (_raceEndCamera) _raceEndCamera->Step(Time::deltaTime());
}

GameCameraController::Entity* GameCameraController::ObjectOf(GameplayCameraType type) const {
    switch (type) {
        case GameplayCameraType::Fixed: return _fixed.Get();
        case GameplayCameraType::BehindHigh: return _behindHigh.Get();
        case GameplayCameraType::BehindLow: return _behindLow.Get();
    }
    return nullptr;
}

ICamera* GameCameraController::GetCamera(GameplayCameraType type) const {
    const auto it = _cameras.find(type);
    return it == _cameras.end() ? nullptr : it->second;
}

ICamera* GameCameraController::GetActiveCamera() const { return GetCamera(_activeType); }

void GameCameraController::Setup(ICar& car, Transform* target, Transform* audioListener) {
    _target = target;
    // The cameras carry the listener along: the sounds are panned from it.
    if (audioListener != nullptr && audioListener->entity()->GetComponent<AudioObjectListener>() == nullptr)
        audioListener->entity()->AddComponent<AudioObjectListener>();
    // A start-up that has not built the table yet gets it built here rather than rows missing.
    if (CameraConfig::Configs().size() < _cameras.size()) CameraConfig::Setup();
    for (const auto& [type, camera] : _cameras) {
        const auto row = CameraConfig::Configs().find(type);
        camera->Setup(car, target, audioListener, row != CameraConfig::Configs().end() ? row->second : CameraConfig::Config());
    }
}

void GameCameraController::SetActiveCamera(GameplayCameraType type) {
    _activeType = type;
    // Listeners already read the new type here, but the objects are switched only afterwards.
    EventActiveCameraChanged.Invoke();
    for (const auto& [cameraType, camera] : _cameras) {
        if (Entity* object = ObjectOf(cameraType)) object->SetActive(cameraType == _activeType);
    }
    // The preview camera keeps the transform and lens it was built with, so it is rebuilt for the
    // new object. A move in progress is dropped without its completion action.
    _previewCamera.reset();
    EnsurePreviewCamera();
    // A scripted move may have left this camera disabled.
    if (ICamera* active = GetActiveCamera()) active->SetEnabled(true);
}

PreviewCamera& GameCameraController::EnsurePreviewCamera() {
    if (!_previewCamera) {
        Entity* object = ObjectOf(_activeType);
        ICamera* active = GetActiveCamera();
        // Without a camera object the moves go to the switcher's own transform, so nothing breaks.
        Transform& moved = object ? *object->transform() : *transform();
        _previewCamera = std::make_unique<PreviewCamera>(moved, active ? active->Camera() : nullptr);
    }
    return *_previewCamera;
}

void GameCameraController::SetBobEnable(bool enable) {
    if (ICamera* active = GetActiveCamera()) active->SetBobEnable(enable);
}

void GameCameraController::SetUsingNitro(bool usingNitro) {
    if (ICamera* active = GetActiveCamera()) active->SetUsingNitro(usingNitro);
}

void GameCameraController::LookBack(bool enable) {
    ICamera* active = GetActiveCamera();
    if (active == nullptr || enable == active->IsLookingBack()) return;
    active->LookBack(enable);
    EventLookBackChanged.Invoke(enable);
}

void GameCameraController::ConfigUpdated(const CameraConfig::Config& config) {
    if (ICamera* active = GetActiveCamera()) active->ConfigUpdated(config);
}

void GameCameraController::UpdateOrientation(platform::engine::DeviceOrientation orientation) {
    for (const auto& [type, camera] : _cameras) camera->UpdateOrientation(orientation);
}

void GameCameraController::SetRaceOver() {
    for (const auto& [type, camera] : _cameras) camera->SetRaceOver();
}

void GameCameraController::TrackSceneLoaded() {
    const bool chase = !GameplayCameraTypeExtensions::IsFromTop(_activeType);
    _fogEnabled = chase;
    // Deactivated objects are no longer found by tag: keep the ones seen.
    for (Entity* object : Entity::FindEntitiesWithTag(RearViewObjectsTag)) {
        // Objects still active are found again on each call; without this check they would be
        // listed twice.
        const bool known =
            std::any_of(_rearViewObjects.begin(), _rearViewObjects.end(), [object](const auto& ref) { return ref.Get() == object; });
        if (!known) _rearViewObjects.emplace_back(object);
    }
    for (const auto& object : _rearViewObjects) {
        if (object) object->SetActive(chase);
    }
}

void GameCameraController::StartPreviewSequence(std::vector<CameraKeyFrame> keyframes, float duration, bool loop) {
    // Checked before anything is touched: StartPair reads two frames, and the gameplay camera
    // would otherwise be disabled with nothing to replace it.
    if (keyframes.size() < 2) {
        Logger::LogError("[Camera] A preview sequence needs two key frames, got {0}; the race camera stays", keyframes.size());
        return;
    }
    _previewLoop = loop;
    // Time for each pair, not for the whole sequence: four frames at 3 s take about 6 s.
    _previewDuration = duration;
    _previewOwner = GetActiveCamera();
    // Disabled so that its own follow update doesn't overwrite the preview pose; NextPair enables
    // it again when a sequence that doesn't loop ends.
    if (_previewOwner) _previewOwner->SetEnabled(false);
    PreviewCamera& preview = EnsurePreviewCamera();
    preview.StopPreview();
    _keyframes = std::move(keyframes);
    _currentKeyFrame = 0;
    StartPair();
}

void GameCameraController::StartPair() {
    const auto first = static_cast<std::size_t>(_currentKeyFrame);
    _previewCamera->StartPreview(_keyframes[first], _keyframes[first + 1], _previewDuration, [this] { NextPair(); });
}

// Runs as the completion action of a pair. Pairs don't share frames, so the view cuts between
// them: with five frames the pairs are 0-1 and 2-3, then 4 >= 4 ends the pass and the last frame
// goes unused. A looping sequence begins again at frame 0 until it is stopped or the camera is
// switched.
void GameCameraController::NextPair() {
    _currentKeyFrame += 2;
    if (_currentKeyFrame >= static_cast<int>(_keyframes.size()) - 1) {
        _currentKeyFrame = 0;
        if (!_previewLoop) {
            if (_previewOwner) _previewOwner->SetEnabled(true);
            return;
        }
    }
    StartPair();
}

void GameCameraController::StopPreviewSequence() {
    // StopPreview doesn't run the completion action, so NextPair won't re-enable the camera; that
    // is done here.
    if (_previewCamera) _previewCamera->StopPreview();
    if (ICamera* active = GetActiveCamera()) active->SetEnabled(true);
}

void GameCameraController::StartRaceEndLookatCamera(ICar& car, Transform& target) {
    ICamera* active = GetActiveCamera();
    if (active) active->SetEnabled(false);
    Entity* object = ObjectOf(_activeType);
    Transform& moved = object ? *object->transform() : *transform();
    // A race-end camera already running is replaced; Begin then picks the first viewpoint at once
    // instead of after a full period.
    _raceEndCamera.emplace(moved, RaceEndReplacePeriod, car, target);
    _raceEndCamera->Begin();
}

void GameCameraController::StartRaceEndLookAt(ICar& car) {
    Transform* target = _target.Get();
    StartRaceEndLookatCamera(car, target ? *target : *car.transform());
}

}  // namespace torvane
