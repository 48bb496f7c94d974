/*
 * Places the chase camera once per frame in LateUpdate from the car's position, yaw and velocity.
 * Setup supplies the car, target and tuning row, and LateUpdate does nothing until they are there.
 * Each frame smooths yaw, height and distance, sets the position, aims, and then adds roll, shake
 * and field of view in that order. InstantConfig writes the same follow state without smoothing,
 * when the camera is enabled and when the rear view ends.
 */
#include "presentation/cameras/CarSmoothFollow.h"

#include "driving/input/ArcadeCarInputHandler.h"
#include "platform/engine/core/Time.h"
#include "presentation/cameras/CameraMath.h"
#include "presentation/cameras/ICameraLens.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/track/RaceLineTracker.h"

namespace torvane {

using platform::engine::Time;

void CarSmoothFollow::Awake() {
    _camera = GetComponent<ICameraLens>();
    lookAtVector = {0.0f, lookAtHeight, 0.0f};
}

void CarSmoothFollow::Setup(ICar& car, Transform* _target, Transform* audioListener, const CameraConfig::Config& config) {
    _car = &car;
    _raceTrack = car.CenterTrack();
    target = _target;
    parentRigidbody = &car.Rb();
    _audioListenner = audioListener;
    if (_audioListenner) {
        _audioListenner->SetRotation(transform()->rotation());
        _audioListenner->SetPosition(transform()->position());
    }
    _inputHandler = car.GetComponent<ArcadeCarInputHandler>();
    _lookBackEnable = false;
    // Only the tuning values are taken over here; the camera itself is not moved. OnEnable snaps
    // it into place, but only if Setup has already run.
    ConfigUpdated(config);
}

void CarSmoothFollow::ConfigUpdated(const CameraConfig::Config& config) {
    distance = config.Distance();
    height = config.Height();
    lookAtHeight = config.LookAtHeight();
    rotationSnapTime = config.RotationSnapTime();
    _fovRange = {config.MinFOV(), config.MaxFOV()};
}

void CarSmoothFollow::Shake(float timeOffGround) {
    if (!canShake) return;
    // The argument becomes the shake's radius, while its length comes from shakeDuration. A call
    // during a running shake replaces the radius and restarts the timer.
    _shakeFinalAmout = timeOffGround;
    _shakeTimer = shakeDuration;
}

void CarSmoothFollow::OnEnable() {
    if (!target || !_car) return;
    _lookBackEnable = false;
    InstantConfig();
}

float CarSmoothFollow::SpeedShare(float speed) const { return _car ? CameraMath::SafeRatio(speed, _car->BaseCarInfo().TopSpeed()) : 0.0f; }

Vector3 CarSmoothFollow::RigOffset() const {
    const Vector3 velocity = parentRigidbody ? parentRigidbody->velocity : Vector3::Zero();
    // The speed itself is the blend weight: at standstill the offset follows the car's nose, at 1
    // m/s the direction of travel. This avoids relying on a velocity direction that means little
    // when the car barely moves.
    const Vector3 travel = Vector3::Lerp(target->forward(), velocity.Normalized(), velocity.Magnitude());
    return travel * topDownOffset;
}

void CarSmoothFollow::AimAhead(Vector3 offset) {
    lookAtVector = target->position() + offset + Vector3{0.0f, lookAtHeight, 0.0f};
    if (!lookAhead || _raceTrack == nullptr) return;
    const Vector3 point = _raceTrack->GetPointAhead(static_cast<float>(distanceTrackAhead)).Point;
    // The blend is per call, not per second: at 0.2 the point covers a fifth of the remaining way
    // each time. It carries over between frames, which softens jumps of the track point.
    ahead = Vector3::Lerp(ahead, point, distanceSnapTime);
    // Aims halfway towards the smoothed point: one 4 m ahead of the car moves the aim 2 m forward.
    lookAtVector += (ahead - target->position()) * 0.5f;
}

float CarSmoothFollow::FieldOfView(float nitroBoost) const {
    const float speed = parentRigidbody ? parentRigidbody->velocity.Magnitude() : 0.0f;
    // Nitro raises only the top-speed end of the range, so it adds nothing at standstill. With a
    // range of 60 to 70, half of top speed gives 65 degrees, and a boost of 10 makes that 70.
    return MathHelpers::Lerp(_fovRange.x * _orientationDistanceFactor, nitroBoost + _orientationDistanceFactor * _fovRange.y,
                             SpeedShare(speed));
}

void CarSmoothFollow::InstantConfig() {
    // Current and wanted values are set together, so that the next follow step starts with no gap
    // to close.
    wantedHeight = currentHeight = target->position().y + height;
    currentRotationAngle = wantedRotationAngle = target->eulerAngles().y;
    wantedPosition = target->position() + RigOffset();
    wantedPosition.y = currentHeight;
    usedDistance = distance + SpeedShare(_car ? _car->Speed() : 0.0f);
    wantedPosition += Quaternion::Euler(0.0f, currentRotationAngle, 0.0f) * Vector3{0.0f, 0.0f, -usedDistance};
    transform()->SetPosition(wantedPosition);
    AimAhead(RigOffset());
    transform()->LookAt(lookAtVector);
    if (_camera) _camera->SetFieldOfView(FieldOfView(0.0f));
}

float CarSmoothFollow::NitroBoost(float deltaTime) {
    float t = 0.0f;
    // A zero duration would divide by zero below, so the curve is then read at 0.
    if (nitroDuration > 0.0f) {
        // The timer runs up with nitro and back down without it, faster by the multiplier: 1 s of
        // build-up fades in about 0.67 s at 1.5.
        const float step = _usingNitro ? deltaTime : -deltaTime * nitroFovRestoreMultiplier;
        _timeInNitro = MathHelpers::Clamp(_timeInNitro + step, 0.0f, nitroDuration);
        t = _timeInNitro / nitroDuration;
    }
    return nitroFovIncreaseOverTime.Evaluate(t) * nitroFovIncrease;
}

void CarSmoothFollow::LateUpdate() {
    if (!target || !_car || parentRigidbody == nullptr) return;
    const float deltaTime = Time::deltaTime();
    Transform& self = *transform();

    // Done before the rear-view return, so the listener stays with the car in both views. The
    // rotation is the one the camera was left with last frame.
    if (_audioListenner) {
        _audioListenner->SetPosition(target->position());
        _audioListenner->SetRotation(self.rotation());
    }

    if (_lookBackEnable) {
        // The follow state stays frozen while the rear view shows.
        _lookBack = true;
        // With the defaults the camera stands 5 m in front of the car and 2 m above it, facing
        // back along the car's nose.
        self.SetPosition(target->position() + Vector3{0.0f, LookBackHeight, 0.0f} + target->forward() * lookBackDistance);
        self.SetRotation(Quaternion::LookRotation(-target->forward(), target->up()));
        if (_camera) _camera->SetFieldOfView(lookBackFov);
        return;
    }
    // On the first frame after the rear view the camera still stands in front of the car. Snapping
    // it behind first keeps the smoothing below from starting at that position.
    if (_lookBack) InstantConfig();
    _lookBack = false;

    wantedHeight = target->position().y + height;
    currentHeight = self.position().y;
    wantedRotationAngle = target->eulerAngles().y;
    // From the yaw the camera was placed at last frame, not the one it looks along: the
    // look-ahead turns the view off the rig, and reading that turn back would swing the camera
    // further round the car every frame while the car drives beside the centre line.
    currentRotationAngle = MathHelpers::SmoothDampAngle(currentRotationAngle, wantedRotationAngle, yVelocity, rotationSnapTime,
                                                        MathHelpers::Infinity, deltaTime);
    // Closes a share of the gap that depends on frame time: at 60 frames a second and a damping of
    // 2, about 3.3% per frame.
    currentHeight = MathHelpers::Lerp(currentHeight, wantedHeight, heightDamping * deltaTime);

    const Vector3 offset = RigOffset();
    wantedPosition = target->position() + offset;
    wantedPosition.y = currentHeight;
    // The pull-back grows by 1 m at top speed.
    usedDistance = MathHelpers::SmoothDampAngle(usedDistance, SpeedShare(_car->Speed()) + distance, zVelocity, distanceSnapTime,
                                                MathHelpers::Infinity, deltaTime);
    wantedPosition += Quaternion::Euler(0.0f, currentRotationAngle, 0.0f) * Vector3{0.0f, 0.0f, -usedDistance};
    self.SetPosition(wantedPosition);

    // Uses the same offset as the position, so that shifting the rig does not by itself turn the
    // view.
    AimAhead(offset);
    self.LookAt(lookAtVector);

    // Must follow LookAt, which sets the whole rotation and would wipe out the roll. Full steering
    // of 1 leads towards -25 degrees.
    if (_bobEnabled) {
        const ArcadeCarInputHandler* handler = _inputHandler.Get();
        const float steering = handler ? handler->CurrentInput().x : 0.0f;
        bobAngle = MathHelpers::Lerp(bobAngle, steering * -BobMaxRoll, distanceSnapTime);
        Vector3 euler = self.eulerAngles();
        euler.z = bobAngle;
        self.SetEulerAngles(euler);
    }

    if (_shakeTimer > 0.0f) {
        // Each frame's jitter starts from wantedPosition rather than the last shaken spot, so the
        // offsets do not add up. The camera is not aimed again, so the view shifts without
        // turning.
        self.SetPosition(wantedPosition + CameraMath::InsideUnitSphere(_shakeRandom) * _shakeFinalAmout);
        _shakeTimer -= deltaTime;
    }

    // NitroBoost moves its timer on each call, so it must run only once a frame.
    const float boost = NitroBoost(deltaTime);
    if (_camera) _camera->SetFieldOfView(FieldOfView(boost));
    // Measured last, after any shake, as the car's depth along the camera's own forward axis.
    SetCarCameraDistance(self.InverseTransformPoint(target->position()).z);
}

}  // namespace torvane
