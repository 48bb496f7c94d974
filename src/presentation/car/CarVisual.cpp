#include "presentation/car/CarVisual.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "simulation/car/ICar.h"

namespace torvane {

using platform::engine::Time;

void CarVisual::Register() { platform::engine::ComponentRegistry::Register<CarVisual>(TypeName); }

void CarVisual::Init(ICar& car, std::span<const std::shared_ptr<const PhysicsModifierData>> surfaces, bool localPlayer,
                     IGameCameraController* cameraController) {
    _car = &car;
    _surfaces.assign(surfaces.begin(), surfaces.end());
    _cameraController = cameraController;
    _localPlayer = localPlayer;
    _speedLinesShown = localPlayer;
    _initialized = true;
    transform()->SetPosition(car.transform()->position());
    transform()->SetRotation(car.transform()->rotation());
}

void CarVisual::Update() {
    if (!_initialized) return;
    if (_car.Get() == nullptr) {
        platform::engine::Object::Destroy(entity());
        return;
    }
    FollowPose();
    UpdateGroundAndSurface();
}

// Between the two latest physics steps, by how far the frame is into the next step.
void CarVisual::FollowPose() {
    const ICar& car = *_car.Get();
    const TransformData& before = car.StateA();
    const TransformData& after = car.StateB();
    if (before.Time <= 0.0f || after.Time <= 0.0f) return;
    const float t = std::clamp((Time::time() - Time::fixedTime()) / Time::fixedDeltaTime(), 0.0f, 1.0f);
    transform()->SetPosition(Vector3::LerpUnclamped(before.Position, after.Position, t));
    transform()->SetRotation(Quaternion::Lerp(before.Rotation, after.Rotation, t));
}

void CarVisual::UpdateGroundAndSurface() {
    const ICar& car = *_car.Get();
    const bool wasGrounded = _isGrounded;
    _isGrounded = car.IsGrounded();
    // Airborne time counts physics steps, as the car lives by them.
    if (!_isGrounded) _notGroundedTimer += Time::fixedDeltaTime();
    if (_isGrounded && !wasGrounded) {
        EventGrounded.Invoke(_notGroundedTimer);
        _notGroundedTimer = 0.0f;
    }

    const bool drifting = car.IsDrifting() && _isGrounded && std::fabs(car.LateralSpeed()) > DriftLateralSpeed;
    if (drifting) EventDrifted.Invoke(Time::deltaTime());
    _isDriftPlaying = drifting;

    EventOnSurface.Invoke(Time::deltaTime(), std::max(0, car.CurrentSurfaceId()));
}

}  // namespace torvane
