#pragma once

#include <array>
#include <utility>

#include "simulation/EngineTypes.h"

namespace torvane {

class CarEngineDynamics;
class CarInfo;
class CarReverseTracker;
class ICarPhysicalBody;
class IPhysicsClock;
class RigidBody;
class Suspension;
struct UserInput;

// The car's force model and integrator: drive and suspension forces move the rigid body, a
// simple yaw model turns it, and in the air righting torques steady it.
class CarDynamics {
public:
    // clock: the engine's fixed-step time, read once per step.
    CarDynamics(const CarInfo& currentCarInfo, const CarInfo& baseCarInfo, RigidBody& rb, CarReverseTracker& reverse, Suspension& rearRight,
                Suspension& rearLeft, Suspension& frontRight, Suspension& frontLeft, CarEngineDynamics& engine,
                const ICarPhysicalBody& body, const IPhysicsClock& clock);

    // deltaTime must be positive and finite (the car logic makes sure); non-finite inputs count as 0.
    void Step(float deltaTime, const UserInput& input);

    const Vector3 Gravity{0.0f, -9.81f, 0.0f};

private:
    // rad/s: forward speed over the turning radius; zero steering (an infinite radius) gives 0.
    static float CalcAngSpeed(float axelDistance, float steeringAngle, float forwardSpeed);
    std::pair<float, float> ComputeStabilizationTorque(Vector3 normal) const;
    float ComputeTorque(Vector3 axis) const;
    float ComputeTorque(Vector3 force, Vector3 position, Vector3 axis) const;
    void ApplyToRbLinear(Vector3 force, float deltaTime);
    void ApplyToRbAngularX(float torque, float deltaTime);
    void ApplyToRbAngularY(float yawChange, float deltaTime);
    void ApplyToRbAngularZ(float torque, float deltaTime);

    float _flightStabilizationFactorX = 10.0f;
    float _flightStabilizationFactorZ;
    const CarInfo& _currentCarInfo;
    const CarInfo& _baseCarInfo;
    RigidBody& _rb;
    CarEngineDynamics& _engine;
    Suspension& _rearRightSuspension;
    Suspension& _rearLeftSuspension;
    Suspension& _frontRightSuspension;
    Suspension& _frontLeftSuspension;
    const ICarPhysicalBody& _body;
    CarReverseTracker& _reverse;
    const IPhysicsClock& _clock;
    // Each wheel's force with the wheel's position, refilled every step.
    std::array<std::pair<Vector3, Vector3>, 4> _forceAndPosCache{};
};

}  // namespace torvane
