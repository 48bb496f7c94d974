/*
 * Works out, once per frame, where the top-down camera stands and how far it looks ahead of the
 * car. Start loads the distances and lead factor, Setup binds the car and the transform to film,
 * and LateUpdate combines them into a focus point and a smoothed position. Shake just stores a
 * strength and a time for LateUpdate to use up. Until Setup has supplied a target, LateUpdate does
 * nothing.
 */
#include "presentation/cameras/GameCamera.h"

#include <array>

#include "config/json/JsonMapping.h"
#include "config/tours/ConfigModeDataJson.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/services/PreferenceStore.h"
#include "presentation/cameras/CameraMath.h"
#include "presentation/cameras/ICameraLens.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarInfo.h"

namespace torvane {

using platform::engine::DeviceOrientation;
using platform::engine::PreferenceStore;
using platform::engine::Time;

namespace {

// Portrait keeps the distances; landscape shows the same road through a shorter lens.
constexpr std::array<float, 4> OrientationFactors{1.0f, 1.0f, 0.5625f, 0.5625f};

ConfigData Tunable(const char* savedId, float defaultValue) {
    return ReadJsonText<ConfigData>(R"({"savedId":")" + std::string(savedId) + R"(","defaultValue":)" + std::to_string(defaultValue) + "}");
}

// Writing the value back puts the default in the store on the first run; from then on the stored
// value wins, even if the default in the code changes.
float LoadTunable(const ConfigData& setting) {
    const std::string key = setting.SavedId();
    const float value = PreferenceStore::GetFloat(key, setting.DefaultValue());
    PreferenceStore::SetFloat(key, value);
    return value;
}

}  // namespace

GameCamera::GameCamera()
    : minDistanceConfig(Tunable("topDownCameraMinDistance", 20.0f)),
      maxDistanceConfig(Tunable("topDownCameraMaxDistance", 50.0f)),
      carSpeed2DFactorConfig(Tunable("topDownCameraSpeedFactor", 0.5f)) {}

void GameCamera::Awake() { _camera = GetComponent<ICameraLens>(); }

void GameCamera::Start() {
    initialDistance = LoadTunable(minDistanceConfig);
    _maxDistance = LoadTunable(maxDistanceConfig);
    _carSpeed2DFactor = LoadTunable(carSpeed2DFactorConfig);
}

void GameCamera::Setup(ICar& car, Transform* target, Transform* audioListener, const CameraConfig::Config&) {
    _target = target;
    _car = &car;
    _carMaxSpeed = car.BaseCarInfo().TopSpeed();
    _yOffset = target ? target->position().y : 0.0f;
    _audioListenner = audioListener;
    if (_audioListenner) {
        // The rotation is copied only here; LateUpdate moves just the listener's position, onto
        // the target.
        _audioListenner->SetRotation(transform()->rotation());
        _audioListenner->SetPosition(transform()->position());
    }
}

void GameCamera::UpdateOrientation(DeviceOrientation orientation) {
    // Values 1 to 4 pick a factor, so 3 gives 0.5625; others leave the last factor in force.
    const int index = static_cast<int>(orientation) - 1;
    if (index >= 0 && index < static_cast<int>(OrientationFactors.size()))
        _orientationDistanceFactor = OrientationFactors[static_cast<std::size_t>(index)];
}

void GameCamera::Shake(float timeOffGround) {
    if (!canShake) return;
    _shakeFinalAmout = timeOffGround;
    _shakeTimer = shakeDuration;
}

void GameCamera::LateUpdate() {
    if (!_target) return;
    const float deltaTime = Time::deltaTime();
    Transform& self = *transform();
    const float f = _orientationDistanceFactor;
    // With the default 20 and 50 in portrait the span is 30: a linear curve at 27.5 m/s gives a
    // share of 0.5 and a distance of 0.5 * 30 + 20 = 35.
    const float span = _maxDistance * f - f * initialDistance;

    if (_camera) _camera->SetFieldOfView(cameraFov);
    // Set before forward() is read below; the race-over lead and the desired position both depend
    // on it.
    self.SetRotation(Quaternion::Euler(Pitch, 0.0f, 0.0f));
    if (_audioListenner) _audioListenner->SetPosition(_target->position());

    const ICar* car = _car.Get();
    Vector3 velocity = car ? car->Velocity() : Vector3::Zero();
    velocity.y = 0.0f;
    const float distanceShare = speedOffsetCurve.Evaluate(velocity.Magnitude() / MaxSpeedForCameraOffset);
    const float leadShare = speedOffsetCurve.Evaluate(CameraMath::SafeRatio(velocity.Magnitude(), _carMaxSpeed));
    Vector3 lead;
    if (!_raceOver) {
        lead = velocity.Normalized() * (leadShare * span * _carSpeed2DFactor);
    } else {
        // After the finish the lead no longer follows the speed: full share along the flattened
        // view, 30 * 0.5 = 15 with the portrait defaults.
        Vector3 heading = self.forward();
        heading.y = 0.0f;
        lead = heading.Normalized() * (speedOffsetCurve.Evaluate(1.0f) * span * _carSpeed2DFactor);
    }
    _focusPoint = _target->position() + lead;
    const Vector3 desired = _focusPoint - self.forward() * (distanceShare * span + initialDistance * f);
    // At 60 frames per second the default factor closes 3 / 60 = 5% of the gap per frame. Lift and
    // shake are added to the result, not stored in it, so they don't build up.
    _calculatedPos = Vector3::Lerp(_calculatedPos, desired, followLerpFactor * deltaTime);
    self.SetPosition(_calculatedPos + Vector3::Up() * _yOffset);

    if (_shakeTimer > 0.0f) {
        // A shake replaces the lift for its duration.
        self.SetPosition(_calculatedPos + CameraMath::InsideUnitSphere(_shakeRandom) * _shakeFinalAmout);
        _shakeTimer -= deltaTime;
    }
    SetCarCameraDistance(self.InverseTransformPoint(_target->position()).z);
}

}  // namespace torvane
