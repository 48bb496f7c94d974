/*
 * Times how long a braking car has been slow and blocked, by pushing a start time ahead of the
 * clock whenever a condition fails. Track has to run regularly, since Reversing only compares that
 * time with the clock.
 */
#include "simulation/physics/CarReverseTracker.h"

#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/RigidBody.h"

namespace torvane {

using platform::engine::QueryTriggerInteraction;

CarReverseTracker::CarReverseTracker(platform::engine::PhysicsScene& scene, const platform::engine::BoxCollider& playerCollider,
                                     const ICarPhysicalBody& body, const ILayerAssigner& layerAssigner, const RigidBody& rb)
    : _scene(scene),
      _playerCollider(playerCollider),
      _rb(rb),
      _body(body),
      _obstacleMask(LayerMask(layerAssigner.GetTrackLayer()) | LayerMask(layerAssigner.GetCarColliderLayer())) {}

// If the brake was last free at 10.0 and the car is slow and blocked from then on, the start time
// stays at 11.0 and reversing begins once the clock is past it.
void CarReverseTracker::Track(float clockTime, float breakIntensity) {
    if (breakIntensity == 0.0f) {
        _startReverseTime = clockTime + 1.0f;
        return;
    }
    // Once reversing, speed and obstacles no longer count, or backing away would end it at once.
    if (_startReverseTime < clockTime) return;
    // Compares squares, 9 for 3 m/s, and runs the box query only for a slow car.
    if (_rb.velocity.SqrMagnitude() > 9.0f || NoCollidersAhead()) _startReverseTime = clockTime + 1.0f;
}

bool CarReverseTracker::NoCollidersAhead() {
    const Vector3 center = _playerCollider.Center();
    const Vector3 size = _playerCollider.Size();
    // For a box 4 m long centred on the origin, the front face is at 2.0, the query centre at 2.45
    // and its reach 1.9 to 3.0.
    const Vector3 localCenter = center + Vector3(0.0f, 0.0f, size.z * 0.5f) + Vector3(0.0f, 0.0f, 0.45f);
    const Vector3 worldCenter = _body.localToWorldMatrix().MultiplyPoint3x4(localCenter);
    const Vector3 halfExtents(size.x * 0.5f, size.y * 0.5f, 0.55f);
    const Quaternion orientation = Quaternion::LookRotation(_body.forward(), _body.up());
    // Triggers (checkpoints, gates) are not obstacles.
    const int count =
        _scene.OverlapBox(worldCenter, halfExtents, _collidersBuffer, orientation, _obstacleMask, QueryTriggerInteraction::Ignore);
    return count == 1;
}

}  // namespace torvane
