/*
 * Adds up the forces that motor, brakes, drag and tyres put on the car for one step, with one sum
 * for driving and one for reversing. Each term is worked out from the body's axes and the current
 * velocity, and the caller integrates the result. SidewaysFrictionForce also records in _willDrift
 * whether the tyres slide, and its force feeds DriftForce, so it has to be computed first.
 */
#include "simulation/physics/CarEngineDynamics.h"

#include "simulation/physics/CarInfo.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/RigidBody.h"

namespace torvane {

namespace {

constexpr float ReverseMotorForceNewtons = 25000.0f;

}  // namespace

CarEngineDynamics::CarEngineDynamics(const CarInfo& currentCarInfo, const CarInfo& baseCarInfo, const ICarPhysicalBody& body,
                                     const RigidBody& rb)
    : _currentCarInfo(currentCarInfo), _baseCarInfo(baseCarInfo), _body(body), _rb(rb) {}

Vector3 CarEngineDynamics::GetResultantThrustForce(float deltaTime, float thrust, float brakingIntensity) {
    const Vector3 motor = MotorForce(thrust);
    const Vector3 friction = SidewaysFrictionForce(deltaTime);
    return motor + BrakeForce(brakingIntensity, deltaTime) + AirDragForce(_currentCarInfo.AirDragCoeff()) + RollingDragForce() + friction +
           DriftForce(motor, friction);
}

// Brake, thrust and drift take no part in reverse, and the drag coefficient is the class's own
// rather than the car's.
Vector3 CarEngineDynamics::GetResultantReverseForce(float deltaTime) {
    return ReverseMotorForce() + AirDragForce(_reverseAirDrag) + RollingDragForce() + SidewaysFrictionForce(deltaTime);
}

Vector3 CarEngineDynamics::MotorForce(float thrust) const {
    // Scaled so that full thrust equals the air drag at top speed: a coefficient of 50 and a top
    // speed of 80 give 4000 N both ways. Rolling drag makes the car settle somewhat lower.
    return _body.forward() * ((_currentCarInfo.AirDragCoeff() * _currentCarInfo.TopSpeed()) * thrust);
}

Vector3 CarEngineDynamics::ReverseMotorForce() const { return _body.forward() * (1.0f * -ReverseMotorForceNewtons); }

Vector3 CarEngineDynamics::AirDragForce(float coefficient) const {
    const Vector3 forward = _body.forward();
    // Linear in speed and along the forward axis only; sideways motion is left to the tyres.
    return forward * -(Vector3::Dot(_rb.velocity, forward) * coefficient);
}

Vector3 CarEngineDynamics::RollingDragForce() const {
    return _rb.velocity.Normalized() * -(_currentCarInfo.GroundRollingDrag() * _rb.velocity.Magnitude());
}

Vector3 CarEngineDynamics::BrakeForce(float brake, float deltaTime) const {
    const Vector3 v = _rb.velocity;
    const Vector3 force = v.Normalized() * -(_currentCarInfo.BreakConstant() * brake);
    // A brake that would reverse the motion within the step stops the car exactly instead.
    if (v.Magnitude() < MathHelpers::Abs((force.Magnitude() / _baseCarInfo.Mass()) * deltaTime)) {
        // At 0.1 m/s, a 10000 N brake on 1000 kg would take off 0.2 m/s in 0.02 s, so 5000 N is
        // used instead. The base mass matches the one the integrator divides by.
        return -v * _baseCarInfo.Mass() / deltaTime;
    }
    return force;
}

Vector3 CarEngineDynamics::SidewaysFrictionForce(float deltaTime) {
    const Vector3 right = _body.right();
    const float lateral = Vector3::Dot(_rb.velocity, right);
    float acceleration;
    // The threshold is compared with a sideways speed, not a force. Up to it the tyres grip and
    // cancel the whole sideways speed within the step.
    if (MathHelpers::Abs(lateral) <= _currentCarInfo.StaticFrictionThreshold()) {
        _willDrift = false;
        acceleration = -lateral / deltaTime;
    } else {
        _willDrift = true;
        const float friction = _currentCarInfo.DynamicFriction();
        const float sign = MathHelpers::Sign(lateral);
        // Sliding friction is a fixed deceleration, capped so that it cannot push the car past
        // zero sideways speed: 10 m/s² over 0.02 s takes 0.2 m/s off 3, but only 0.1 off 0.1.
        acceleration =
            MathHelpers::Abs(-(friction * sign) * deltaTime) > MathHelpers::Abs(lateral) ? -lateral / deltaTime : -(friction * sign);
    }
    return right * (acceleration * _baseCarInfo.Mass());
}

Vector3 CarEngineDynamics::DriftForce(Vector3 motor, Vector3 friction) const {
    const float sideways = Vector3::Dot(_rb.velocity.Normalized(), _body.right());
    // Gives part of the friction back along the motor force, by the squared sine of the slip
    // angle: none when driving straight, a quarter at 30 degrees, before DriftControl scales it.
    return motor.Normalized() * ((friction.Magnitude() * (sideways * sideways)) * _currentCarInfo.DriftControl());
}

}  // namespace torvane
