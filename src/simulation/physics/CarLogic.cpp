/*
 * Advances one car by a time step and adds collision results to its rigid body. Advance saves the
 * motion, runs the force model, clamps the tilt and then either keeps the new state or puts the
 * saved one back. Step adds the sync that moves the body to the result. Collisions take two calls:
 * AggregateStaticCollision returns a result, and ApplyCollision adds one to the rigid body and
 * syncs again. The three error messages share one flag, so a car logs at most one of them in its
 * lifetime.
 */
#include "simulation/physics/CarLogic.h"

#include <cmath>

#include "foundation/core/Logger.h"
#include "simulation/physics/CarDynamics.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/physics/StaticCollisionSolver.h"

namespace torvane {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Covers the same eight fields as Motion below; a field that a step changes belongs in both, or a
// bad value in it would be neither noticed nor undone.
bool IsFinite(const RigidBody& rb) {
    return IsFinite(rb.position) && IsFinite(rb.velocity) && IsFinite(rb.linearAcceleration) && IsFinite(rb.eulerAngles) &&
           IsFinite(rb.angularVelocity) && IsFinite(rb.angularAcceleration) && std::isfinite(rb.forwardSpeed) &&
           std::isfinite(rb.lateralSpeed);
}

bool IsFinite(const CollisionResolution& resolution) {
    return IsFinite(resolution.PositionCorrection) && IsFinite(resolution.LinearVelocityChange) &&
           IsFinite(resolution.AngularVelocityChange);
}

// The parts of a rigid body a step changes.
struct Motion {
    explicit Motion(const RigidBody& rb)
        : position(rb.position),
          velocity(rb.velocity),
          linearAcceleration(rb.linearAcceleration),
          eulerAngles(rb.eulerAngles),
          angularVelocity(rb.angularVelocity),
          angularAcceleration(rb.angularAcceleration),
          forwardSpeed(rb.forwardSpeed),
          lateralSpeed(rb.lateralSpeed) {}

    // Writes back only the rigid body. The body needs no undo, since Advance has not synced it by
    // then.
    void RestoreTo(RigidBody& rb) const {
        rb.position = position;
        rb.velocity = velocity;
        rb.linearAcceleration = linearAcceleration;
        rb.eulerAngles = eulerAngles;
        rb.angularVelocity = angularVelocity;
        rb.angularAcceleration = angularAcceleration;
        rb.forwardSpeed = forwardSpeed;
        rb.lateralSpeed = lateralSpeed;
    }

    Vector3 position, velocity, linearAcceleration, eulerAngles, angularVelocity, angularAcceleration;
    float forwardSpeed, lateralSpeed;
};

}  // namespace

CarLogic::CarLogic(const CarInfo& baseInfo, CarDynamics& dynamics, ICarPhysicalBody& body, const ILayerAssigner& layerAssigner,
                   RigidBody& rb, StaticCollisionSolver& staticSolver)
    : _groundLayerMask(LayerMask(layerAssigner.GetTrackLayer())),
      _body(body),
      _staticSolver(staticSolver),
      _dynamics(dynamics),
      _rb(rb),
      _baseInfo(baseInfo) {}

void CarLogic::Step(float deltaTime, const UserInput& userInput) {
    if (Advance(deltaTime, userInput)) _body.SyncToRigidBody(_rb);
}

// The negated comparison also catches NaN, for which every ordering test is false; positive
// infinity passes it and needs the isfinite test. Zero and negative finite lengths return without
// a message.
bool CarLogic::Advance(float deltaTime, const UserInput& userInput) {
    // A zero step (a frozen game speed) is no step; a non-finite one is a fault.
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) {
        if (!std::isfinite(deltaTime) && !_reportedNonFinite) {
            _reportedNonFinite = true;
            Logger::LogError("[CarLogic] A car step of non-finite length was dropped.");
        }
        return false;
    }
    // Must be taken before the dynamics run, because they change the rigid body in place.
    const Motion before(_rb);
    _dynamics.Step(deltaTime, userInput);

    // Topple clamp, measured on the up axis of the step's start; it also brings the Euler
    // angles back into 0 to 360.
    const Quaternion clamp = _toppleClampAssist.GetClampingRotation(Vector3::Up(), _body.up(), -_body.right());
    // The clamp stands on the left of the product, so it turns the car about world axes after its
    // own orientation.
    _rb.eulerAngles = (clamp * _rb.orientation()).EulerAngles();

    // Checked after the clamp, so that a non-finite angle coming out of the clamp is caught too.
    if (!IsFinite(_rb)) {
        before.RestoreTo(_rb);
        if (!_reportedNonFinite) {
            _reportedNonFinite = true;
            Logger::LogError("[CarLogic] A car step gave a non-finite state and was dropped; check the car's parameters.");
        }
        return false;
    }
    return true;
}

// The mask holds the track layer alone, so other cars are not part of this query. The mass comes
// from the base set, which multiplier sets leave alone. The caller has to pass the result on for
// it to take effect.
CollisionResolution CarLogic::AggregateStaticCollision(CarLogicCache& logicCache) {
    return _staticSolver.SolveStaticCollision(&logicCache.OnStaticCollisionEnter, _body.Collider(), _groundLayerMask, _baseInfo.Mass(),
                                              _rb);
}

void CarLogic::ApplyCollision(const CollisionResolution& resolution) {
    // The whole result is tested before any part is added, so a bad one leaves position and both
    // velocities untouched.
    if (!IsFinite(resolution)) {
        if (!_reportedNonFinite) {
            _reportedNonFinite = true;
            Logger::LogError("[CarLogic] A non-finite collision result was dropped.");
        }
        return;
    }
    // The changes are added as they are, with no scaling by mass or time: a velocity change of 2
    // m/s on a car at 10 m/s along the same axis gives 12 m/s.
    _rb.position += resolution.PositionCorrection;
    _rb.velocity += resolution.LinearVelocityChange;
    _rb.angularVelocity += resolution.AngularVelocityChange;
    _body.SyncToRigidBody(_rb);
}

}  // namespace torvane
