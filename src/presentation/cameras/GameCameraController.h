#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/input/Input.h"
#include "presentation/cameras/CameraConfig.h"
#include "presentation/cameras/GameplayCameraType.h"
#include "presentation/cameras/PreviewCamera.h"
#include "presentation/cameras/RaceEndCamera.h"
#include "race/IGameCameraController.h"

namespace torvane {

class ICamera;

// The race's camera switcher: maps each gameplay camera type to its camera object, keeps the
// active type, shares the device orientation with the cameras, plays the key-frame moves
// before a race and starts the camera that watches the car after the finish. A scripted move
// takes the engine camera over by disabling the active gameplay camera.
class GameCameraController : public platform::engine::ScriptBehaviour, public IGameCameraController {
public:
    using Entity = platform::engine::Entity;
    using Transform = platform::engine::Transform;

    static constexpr const char* RearViewObjectsTag = "RearViewObjects";
    static constexpr float RaceEndReplacePeriod = 3.5f;  // s between race-end viewpoints

    // Each object carries one ICamera and its lens.
    GameCameraController(Entity* fixed, Entity* behindHigh, Entity* behindLow);

    // A switcher on a new object with its three cameras as children, each with a lens, the
    // object tagged with the switcher's type name.
    static GameCameraController* CreateRig();

    GameplayCameraType ActiveType() const { return _activeType; }
    // Hands every camera the car, the transform to film (the car's visual) and the listener,
    // and each its own row of the table (built here when start-up has not built it).
    void Setup(ICar& car, Transform* target, Transform* audioListener);
    void SetActiveCamera(GameplayCameraType type);
    ICamera* GetActiveCamera() const;
    ICamera* GetCamera(GameplayCameraType type) const;
    void SetBobEnable(bool enable);
    void SetUsingNitro(bool usingNitro);
    // Changes only when the active camera's look-back state differs.
    void LookBack(bool enable);
    void ConfigUpdated(const CameraConfig::Config& config);
    void UpdateOrientation(platform::engine::DeviceOrientation orientation);
    void StartRaceEndLookatCamera(ICar& car, Transform& target);

    // The race's side.
    void StartPreviewSequence(std::vector<CameraKeyFrame> keyframes, float duration, bool loop) override;
    void StopPreviewSequence() override;
    // Fog and the "RearViewObjects" objects on for the chase cameras, off for the top-down one.
    void TrackSceneLoaded() override;
    // Forwarded to all three cameras.
    void SetRaceOver() override;
    // Films the target handed to Setup, or the car itself when none was.
    void StartRaceEndLookAt(ICar& car) override;

    bool FogEnabled() const { return _fogEnabled; }
    bool PreviewRunning() const { return _previewCamera && !_previewCamera->Finished(); }
    bool RaceEndRunning() const { return _raceEndCamera.has_value(); }

    platform::engine::Event<> EventOrientationChanged;
    platform::engine::Event<> EventActiveCameraChanged;
    platform::engine::Event<bool> EventLookBackChanged;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartPair();
    void NextPair();
    Entity* ObjectOf(GameplayCameraType type) const;
    PreviewCamera& EnsurePreviewCamera();

    platform::engine::Ref<Entity> _fixed;
    platform::engine::Ref<Entity> _behindHigh;
    platform::engine::Ref<Entity> _behindLow;
    std::unique_ptr<PreviewCamera> _previewCamera;
    std::vector<CameraKeyFrame> _keyframes;
    int _currentKeyFrame = 0;
    float _previewDuration = 0.0f;
    bool _previewLoop = false;
    ICamera* _previewOwner = nullptr;
    std::optional<RaceEndCamera> _raceEndCamera;
    GameplayCameraType _activeType = GameplayCameraType::Fixed;
    platform::engine::DeviceOrientation _currentOrientation = platform::engine::DeviceOrientation::Unknown;
    std::map<GameplayCameraType, ICamera*> _cameras;
    platform::engine::Ref<Transform> _target;
    bool _fogEnabled = false;
    std::vector<platform::engine::Ref<Entity>> _rearViewObjects;
    platform::engine::Event<const CameraConfig::Config&>::Subscription _configSubscription = 0;
};

}  // namespace torvane
