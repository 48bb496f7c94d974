/*
 * Advances a car's rigid body by one step from the player's input. Step first updates the reverse
 * tracker and the axis speeds, then gathers engine and suspension forces and turns them into a net
 * force, a yaw change and pitch and roll torques. The wheel forces reach ComputeTorque through
 * _forceAndPosCache, which must be refilled before the torques are taken. The ApplyToRb methods
 * come last, because the torques measure their arms from the body's position and ApplyToRbLinear
 * moves it.
 */
#include "simulation/physics/CarDynamics.h"

#include <cmath>

#include "simulation/UserInput.h"
#include "simulation/physics/CarEngineDynamics.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarReverseTracker.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/IPhysicsClock.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/physics/Suspension.h"

namespace torvane {

namespace {

constexpr float Deg2Rad = 0.017453292f;
constexpr float Rad2Deg = 57.29578f;
// The most the yaw rate may change in one step, whatever the step's length.
constexpr float MaxYawRateChange = 0.3f;

// A value that is not finite would stay in the velocity for good, since each step adds to the one
// before.
float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

// The roll factor is scaled by m33 / m11 so that, once ApplyToRbAngularZ divides by m33, the same
// tilt gives the same righting acceleration in roll as in pitch. With m11 = 2000 and m33 = 500 it
// is 2.5, and 2.5 / 500 equals 10 / 2000. It is worked out once, so the inertia matrix must be set
// before construction. The arguments are kept as references and must outlive this object.
CarDynamics::CarDynamics(const CarInfo& currentCarInfo, const CarInfo& baseCarInfo, RigidBody& rb, CarReverseTracker& reverse,
                         Suspension& rearRight, Suspension& rearLeft, Suspension& frontRight, Suspension& frontLeft,
                         CarEngineDynamics& engine, const ICarPhysicalBody& body, const IPhysicsClock& clock)
    : _flightStabilizationFactorZ((rb.inertiaMatrix.m33() * 10.0f) / rb.inertiaMatrix.m11()),
      _currentCarInfo(currentCarInfo),
      _baseCarInfo(baseCarInfo),
      _rb(rb),
      _engine(engine),
      _rearRightSuspension(rearRight),
      _rearLeftSuspension(rearLeft),
      _frontRightSuspension(frontRight),
      _frontLeftSuspension(frontLeft),
      _body(body),
      _reverse(reverse),
      _clock(clock) {}

void CarDynamics::Step(float deltaTime, const UserInput& input) {
    const float thrust = FiniteOrZero(input.Thrust);
    const float steeringAngle = FiniteOrZero(input.SteeringAngle);
    const float brake = FiniteOrZero(input.BrakeIntensity);
    const float t = _clock.FixedTime();

    // Reverse tracking.
    _reverse.Track(t, brake);

    // Speeds along the body's axes at the start of the step.
    _rb.forwardSpeed = Vector3::Dot(_rb.velocity, _body.forward());
    _rb.lateralSpeed = Vector3::Dot(_rb.velocity, _body.right());

    // Drive force.
    const Vector3 drive =
        _reverse.Reversing(t) ? _engine.GetResultantReverseForce(deltaTime) : _engine.GetResultantThrustForce(deltaTime, thrust, brake);

    // Suspension forces; each call refreshes its wheel's contact.
    const Vector3 up = _body.up();
    Suspension* const wheels[] = {&_frontRightSuspension, &_frontLeftSuspension, &_rearRightSuspension, &_rearLeftSuspension};
    Suspension::KeepGroundUnder(wheels, up);
    const Vector3 frontRight = _frontRightSuspension.GetSuspensionForce(up);
    const Vector3 frontLeft = _frontLeftSuspension.GetSuspensionForce(up);
    const Vector3 rearRight = _rearRightSuspension.GetSuspensionForce(up);
    const Vector3 rearLeft = _rearLeftSuspension.GetSuspensionForce(up);

    // Linear force: with a rear wheel off the ground only gravity acts on the linear motion.
    const bool grounded = _body.IsGrounded();
    // The grounded flag is read after the suspension calls, which refresh the wheel contacts. Off
    // the ground the drive force is left out along with the suspension's.
    Vector3 force = grounded ? drive + rearRight + rearLeft + frontRight + frontLeft : Vector3::Zero();
    force = force + Gravity * _currentCarInfo.Mass();

    // Yaw toward the steering's turning rate, at most 0.3 rad/s per step.
    const float targetYawRate = CalcAngSpeed(_currentCarInfo.AxelDistance(), steeringAngle, _rb.forwardSpeed);
    // With a target of 1.0 rad/s and a current rate of 0.2, the change of 0.8 is cut to 0.3 and
    // the car turns at 0.5 after this step. In the air the change is 0, so the car keeps the yaw
    // rate it left the ground with.
    const float yawChange =
        MathHelpers::Clamp(grounded ? targetYawRate - _rb.angularVelocity.y : 0.0f, -MaxYawRateChange, MaxYawRateChange);

    // Righting torques in the air.
    const auto [stabilizationX, stabilizationZ] = ComputeStabilizationTorque(Vector3::Up());

    // Pitch and roll from every wheel, grounded or not.
    _forceAndPosCache[0] = {frontRight, _frontRightSuspension.Position()};
    _forceAndPosCache[1] = {frontLeft, _frontLeftSuspension.Position()};
    _forceAndPosCache[2] = {rearRight, _rearRightSuspension.Position()};
    _forceAndPosCache[3] = {rearLeft, _rearLeftSuspension.Position()};
    const float pitchTorque = ComputeTorque(_body.right());
    const float rollTorque = ComputeTorque(_body.forward());

    // Semi-implicit Euler: linear motion first, then pitch, yaw and roll.
    ApplyToRbLinear(force, deltaTime);
    ApplyToRbAngularX(pitchTorque + stabilizationX, deltaTime);
    ApplyToRbAngularY(yawChange, deltaTime);
    ApplyToRbAngularZ(rollTorque + stabilizationZ, deltaTime);
}

float CarDynamics::CalcAngSpeed(float axelDistance, float steeringAngle, float forwardSpeed) {
    // The inner quotient is the turning radius: a wheelbase of 2.5 m at 30 degrees gives 5 m, so
    // 10 m/s asks for 2 rad/s. A negative forward speed turns the car the other way for the same
    // steering.
    const float rate = forwardSpeed / (axelDistance / std::sin(steeringAngle * Deg2Rad));
    // A wheelbase of 0 has no turning radius: no yaw target rather than an infinite one.
    return std::isfinite(rate) ? rate : 0.0f;
}

std::pair<float, float> CarDynamics::ComputeStabilizationTorque(Vector3 normal) const {
    // On the ground the wheels alone set pitch and roll.
    if (!_body.IsJumping()) return {0.0f, 0.0f};
    const float mass = _baseCarInfo.Mass();
    const Vector3 p = Vector3::ProjectOnPlane(normal, _body.right());
    // The cross product grows with the sine of the tilt: a nose raised by 30 degrees on a car
    // level in roll gives half of factor times mass. Its magnitude has no sign, so the side the
    // nose leans to supplies it. The torque vanishes when the car is upright and also when it is
    // exactly overturned.
    const float x = Vector3::Cross(_body.up(), p).Magnitude() * MathHelpers::Sign(Vector3::Dot(_body.forward(), normal)) *
                    _flightStabilizationFactorX * mass;
    const Vector3 q = Vector3::ProjectOnPlane(normal, _body.forward());
    // Same scheme for roll, with the right axis telling which side is raised and the opposite sign
    // to pitch.
    const float z = -(Vector3::Cross(_body.up(), q).Magnitude() * MathHelpers::Sign(Vector3::Dot(_body.right(), normal)) *
                      _flightStabilizationFactorZ * mass);
    return {x, z};
}

float CarDynamics::ComputeTorque(Vector3 axis) const {
    float torque = 0.0f;
    for (const auto& [force, position] : _forceAndPosCache) torque += ComputeTorque(force, position, axis);
    return torque;
}

float CarDynamics::ComputeTorque(Vector3 force, Vector3 position, Vector3 axis) const {
    // With force and arm both flattened onto the plane across the axis, their cross product lies
    // along the axis. Its length is then the torque and the dot product restores the sign: 4000 N
    // at right angles to a 1.5 m arm gives 6000 N m.
    const Vector3 planarForce = Vector3::ProjectOnPlane(force, axis);
    const Vector3 arm = Vector3::ProjectOnPlane(position - _rb.position, axis);
    const Vector3 c = Vector3::Cross(arm, planarForce);
    return c.Magnitude() * MathHelpers::Sign(Vector3::Dot(axis, c));
}

void CarDynamics::ApplyToRbLinear(Vector3 force, float deltaTime) {
    // Gravity was formed with the current mass but the division uses the base mass, so a car at
    // 1.2 times its base mass falls at about 11.8 m/s².
    const Vector3 acceleration = force / _baseCarInfo.Mass();
    _rb.linearAcceleration = acceleration;
    _rb.velocity += acceleration * deltaTime;
    // Moves with the velocity just updated: from rest at 10 m/s², a step of 0.02 s gives 0.2 m/s
    // and 0.004 m.
    _rb.position += _rb.velocity * deltaTime;
}

void CarDynamics::ApplyToRbAngularX(float torque, float deltaTime) {
    _rb.angularAcceleration.x = torque / _rb.inertiaMatrix.m11();
    _rb.angularVelocity.x += _rb.angularAcceleration.x * deltaTime;
    // Angular velocity is kept in rad/s and the Euler angles in degrees, hence the conversion: 1
    // rad/s over 0.02 s turns the car by about 1.15 degrees.
    _rb.eulerAngles.x += _rb.angularVelocity.x * Rad2Deg * deltaTime;
}

void CarDynamics::ApplyToRbAngularY(float yawChange, float deltaTime) {
    const float yawRate = _rb.angularVelocity.y + yawChange;
    // Yaw is set as a rate, not through a torque, so inertia plays no part and the acceleration is
    // derived backwards: a change of 0.3 in 0.02 s records 15 rad/s².
    _rb.angularAcceleration.y = (yawRate - _rb.angularVelocity.y) / deltaTime;
    _rb.angularVelocity.y = yawRate;
    _rb.eulerAngles.y += yawRate * Rad2Deg * deltaTime;
}

void CarDynamics::ApplyToRbAngularZ(float torque, float deltaTime) {
    // This division by m33 cancels the m33 in the roll factor set by the constructor; change both
    // together.
    _rb.angularAcceleration.z = torque / _rb.inertiaMatrix.m33();
    _rb.angularVelocity.z += _rb.angularAcceleration.z * deltaTime;
    _rb.eulerAngles.z += _rb.angularVelocity.z * Rad2Deg * deltaTime;
}

}  // namespace torvane
