#pragma once

#include "config/tours/ConfigModeData.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/services/RandomGenerator.h"
#include "presentation/cameras/ICamera.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// The top-down camera: looks down on the car at a fixed 45-degree pitch facing world +Z, backs
// away as the car speeds up and leads it along its travel. Its distances come from three
// tunables in the device's preference store, shrunk in landscape; it ignores its CameraConfig
// row.
class GameCamera : public ICamera {
public:
    static constexpr float MaxSpeedForCameraOffset = 55.0f;  // m/s normalising the distance share
    static constexpr float Pitch = 45.0f;                    // degrees

    GameCamera();

    void Setup(ICar& car, Transform* target, Transform* audioListener, const CameraConfig::Config& config) override;
    void ConfigUpdated(const CameraConfig::Config&) override {}
    void UpdateOrientation(platform::engine::DeviceOrientation orientation) override;
    void SetRaceOver() override { _raceOver = true; }
    float CarCameraDistance() const override { return _carCameraDistance; }
    ICameraLens* Camera() const override { return _camera; }

    void Shake(float timeOffGround);

    // Scene values.
    float cameraFov = 40.0f;
    // From a normalised speed to 0..1: the distance share and the lead share.
    platform::engine::AnimationCurve speedOffsetCurve = platform::engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float followLerpFactor = 3.0f;  // per second
    float shakeDuration = 0.1f;
    bool canShake = false;
    // Preference keys and defaults of the three tunables.
    ConfigData minDistanceConfig;
    ConfigData maxDistanceConfig;
    ConfigData carSpeed2DFactorConfig;

    float InitialDistance() const { return initialDistance; }
    float MaxDistance() const { return _maxDistance; }
    float CarSpeed2DFactor() const { return _carSpeed2DFactor; }
    float OrientationDistanceFactor() const { return _orientationDistanceFactor; }
    Vector3 FocusPoint() const { return _focusPoint; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void SetCarCameraDistance(float distance) override { _carCameraDistance = distance; }

private:
    Transform* _target = nullptr;
    float initialDistance = 20.0f;
    float _maxDistance = 50.0f;
    float _carSpeed2DFactor = 0.5f;
    float _shakeTimer = 0.0f;
    float _shakeFinalAmout = 0.0f;
    ICar* _car = nullptr;
    Vector3 _focusPoint;
    float _carMaxSpeed = 0.0f;
    Vector3 _calculatedPos;
    float _orientationDistanceFactor = 1.0f;
    Transform* _audioListenner = nullptr;
    float _carCameraDistance = 10.0f;
    float _yOffset = 0.0f;
    bool _raceOver = false;
    ICameraLens* _camera = nullptr;
    platform::engine::RandomGenerator _shakeRandom{1};
};

}  // namespace torvane
