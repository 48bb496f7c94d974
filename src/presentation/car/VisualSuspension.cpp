/*
 * Places and spins one wheel model in two steps per frame. UpdateSuspension casts the ray and
 * stores the spring length and compression; WheelData turns these into a position and derives the
 * spin from how far the contact point moved since its last call. Both steps share that stored
 * state, so a stale spring length would also distort the spin.
 */
#include "presentation/car/VisualSuspension.h"

#include <algorithm>

#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/physics/RaycastHits.h"

namespace torvane {

using platform::engine::QueryTriggerInteraction;

namespace {

// Every layer but the default one, where nothing the wheels stand on lives.
constexpr std::uint32_t kGroundMask = ~1u;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kTwoPi = 6.2831853f;

}  // namespace

void VisualSuspension::Start() {
    if (_started) return;
    _started = true;
    _prevPos = transform()->position();
}

void VisualSuspension::UpdateSuspension() {
    // A caller may get here before the engine runs Start; the flag makes the later call do
    // nothing.
    if (!_started) Start();
    springLength = springMaxLength;
    const platform::engine::Transform* mount = transform();
    float distance = springLength;
    if (_scene != nullptr) {
        const int count =
            _scene->Raycast(mount->position(), -mount->up(), _results, springMaxLength, kGroundMask, QueryTriggerInteraction::Ignore);
        if (count > 0) {
            distance = _results[static_cast<size_t>(ClosestHitIndex(_results, count))].distance;
            springLength = distance;
        }
    }
    // With a 0.4 spring and ground at 0.3 the compression is 0.1, and WheelData puts the wheel 0.2
    // - 0.1 = 0.1 below the mount. Without a hit it is 0 and the wheel hangs at 0.2.
    _compression = std::clamp(springMaxLength - distance, 0.0f, springMaxLength * sprintCompressionLimitFactor);
}

void VisualSuspension::WheelData(Vector3& position, Quaternion& rotation) {
    const platform::engine::Transform* mount = transform();
    const Vector3 origin = mount->position();
    const Vector3 up = mount->up();
    position = origin - up * (springMaxLength * 0.5f - _compression);

    const float deltaTime = platform::engine::Time::deltaTime();
    const Vector3 contact = origin - up * springLength;
    // A zero-length frame keeps the old velocity instead of dividing by zero, and adds no spin.
    if (deltaTime > 0.0f) _velocity = (contact - _prevPos) / deltaTime;
    _prevPos = contact;
    const float forwardSpeed = Vector3::Dot(_velocity, mount->forward());
    // The two full-turn factors cancel, leaving distance over radius: 10 m/s for 0.02 s on 0.4 m
    // gives 0.5 rad, about 28.6 degrees.
    const float angleStep = forwardSpeed / (springMaxLength * kTwoPi) * kTwoPi * deltaTime;
    _rotation += angleStep * kDegreesPerRadian;
    // Past a full turn it starts again from nothing; backwards it runs negative unwrapped.
    if (_rotation > 360.0f) _rotation = 0.0f;
    rotation = Quaternion::Euler(_rotation, mount->localEulerAngles().y, 0.0f);
}

}  // namespace torvane
