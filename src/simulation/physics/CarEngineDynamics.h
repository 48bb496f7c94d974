#pragma once

#include "simulation/EngineTypes.h"

namespace torvane {

class CarInfo;
class ICarPhysicalBody;
class RigidBody;

// The force that engine, brakes, air and tyres put on the car for one tick of input: motor,
// brake, air drag, rolling drag, sideways tyre friction and a drift push. The model is linear
// in speed: at full throttle motor and air drag balance exactly at the top speed.
class CarEngineDynamics {
public:
    CarEngineDynamics(const CarInfo& currentCarInfo, const CarInfo& baseCarInfo, const ICarPhysicalBody& body, const RigidBody& rb);

    Vector3 GetResultantThrustForce(float deltaTime, float thrust, float brakingIntensity);
    Vector3 GetResultantReverseForce(float deltaTime);
    // The tyres slid sideways in the last friction computed.
    bool WillDrift() const { return _willDrift; }

private:
    Vector3 MotorForce(float thrust) const;
    Vector3 ReverseMotorForce() const;
    Vector3 AirDragForce(float coefficient) const;
    Vector3 RollingDragForce() const;
    Vector3 BrakeForce(float brake, float deltaTime) const;
    Vector3 SidewaysFrictionForce(float deltaTime);
    Vector3 DriftForce(Vector3 motor, Vector3 friction) const;

    const CarInfo& _currentCarInfo;
    const CarInfo& _baseCarInfo;
    const ICarPhysicalBody& _body;
    const RigidBody& _rb;
    float _reverseAirDrag = 5000.0f;
    bool _willDrift = false;
};

}  // namespace torvane
