#pragma once

#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/services/RandomGenerator.h"
#include "presentation/cameras/ICamera.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class ArcadeCarInputHandler;
class RaceLineTracker;
class RigidBody;

// The chase camera: films the car from behind and above, lags behind its turns, pulls back a
// little with speed, widens its view with speed and nitro, rolls with the steering when head
// bob is on, and flips to a rear view on request. The high and low chase cameras are two of
// these with different CameraConfig rows.
class CarSmoothFollow : public ICamera {
public:
    static constexpr float LookBackHeight = 2.0f;  // m above the car for the rear view
    static constexpr float BobMaxRoll = 25.0f;     // degrees at full steering

    void Setup(ICar& car, Transform* target, Transform* audioListener, const CameraConfig::Config& config) override;
    void ConfigUpdated(const CameraConfig::Config& config) override;
    void UpdateOrientation(platform::engine::DeviceOrientation) override {}
    void SetBobEnable(bool enable) override { _bobEnabled = enable; }
    void LookBack(bool enable) override { _lookBackEnable = enable; }
    bool IsLookingBack() const override { return _lookBackEnable; }
    void SetUsingNitro(bool usingNitro) override { _usingNitro = usingNitro; }
    float CarCameraDistance() const override { return _carCameraDistance; }
    ICameraLens* Camera() const override { return _camera; }

    // Starts a shake of the given radius when shakes are allowed.
    void Shake(float timeOffGround);

    // Scene values.
    float heightDamping = 2.0f;  // per second
    // Smooth time of the distance follow (s), and the per-frame blend of the look-ahead point
    // and of the head bob.
    float distanceSnapTime = 0.2f;
    int distanceTrackAhead = 2;  // m
    bool lookAhead = true;
    float topDownOffset = 0.0f;  // m along the travel direction
    bool canShake = false;
    float shakeDuration = 0.3f;  // s
    float lookBackFov = 60.0f;
    float lookBackDistance = 5.0f;  // m in front of the car
    // Nitro boost shape over normalised time 0..1.
    platform::engine::AnimationCurve nitroFovIncreaseOverTime = platform::engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float nitroFovIncrease = 10.0f;  // degrees at full boost
    float nitroFovRestoreMultiplier = 1.5f;
    float nitroDuration = 1.0f;  // s to ramp fully up

    float Distance() const { return distance; }
    float Height() const { return height; }
    float LookAtHeight() const { return lookAtHeight; }
    float RotationSnapTime() const { return rotationSnapTime; }
    Vector2 FovRange() const { return _fovRange; }
    float BobAngle() const { return bobAngle; }
    float TimeInNitro() const { return _timeInNitro; }

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void SetCarCameraDistance(float distance) override { _carCameraDistance = distance; }

private:
    // Puts the camera straight behind the car, without blending.
    void InstantConfig();
    Vector3 RigOffset() const;
    void AimAhead(Vector3 offset);
    float NitroBoost(float deltaTime);
    float SpeedShare(float speed) const;
    float FieldOfView(float nitroBoost) const;

    Transform* target = nullptr;
    float distance = 20.0f;
    float height = 5.0f;
    float lookAtHeight = 0.0f;
    float rotationSnapTime = 0.3f;
    RigidBody* parentRigidbody = nullptr;
    bool _lookBackEnable = false;
    float _shakeTimer = 0.0f;
    float _shakeFinalAmout = 0.0f;
    Vector3 lookAtVector;
    float usedDistance = 0.0f;
    float wantedRotationAngle = 0.0f;
    float wantedHeight = 0.0f;
    float currentRotationAngle = 0.0f;
    float currentHeight = 0.0f;
    Vector3 wantedPosition;
    float yVelocity = 0.0f;
    float zVelocity = 0.0f;
    Transform* _audioListenner = nullptr;
    Vector2 _fovRange{60.0f, 70.0f};
    RaceLineTracker* _raceTrack = nullptr;
    ICameraLens* _camera = nullptr;
    ICar* _car = nullptr;
    float _orientationDistanceFactor = 1.0f;
    ArcadeCarInputHandler* _inputHandler = nullptr;
    bool _bobEnabled = false;
    float _timeInNitro = 0.0f;
    bool _usingNitro = false;
    float _carCameraDistance = 10.0f;
    Vector3 ahead;
    float bobAngle = 0.0f;
    bool _lookBack = false;
    platform::engine::RandomGenerator _shakeRandom{1};
};

}  // namespace torvane
