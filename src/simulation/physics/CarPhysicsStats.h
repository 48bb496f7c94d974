#pragma once

namespace torvane {

// The five stats of a car that multiplier sets change.
class CarPhysicsStats {
public:
    float TopSpeed() const { return _topSpeed; }  // m/s at which full throttle and air drag balance
    void SetTopSpeed(float value) { _topSpeed = value; }
    float AirDragCoeff() const { return _airDragCoeff; }  // kg/s; also scales the engine force
    void SetAirDragCoeff(float value) { _airDragCoeff = value; }
    float DynamicFriction() const { return _dynamicFriction; }  // m/s² sideways while sliding
    void SetDynamicFriction(float value) { _dynamicFriction = value; }
    float StaticFrictionThreshold() const { return _staticFrictionThreshold; }  // m/s of full grip
    void SetStaticFrictionThreshold(float value) { _staticFrictionThreshold = value; }
    float BreakConstant() const { return _breakConstant; }  // N at full brake
    void SetBreakConstant(float value) { _breakConstant = value; }

private:
    float _topSpeed = 0.0f;
    float _airDragCoeff = 0.0f;
    float _dynamicFriction = 0.0f;
    float _staticFrictionThreshold = 0.0f;
    float _breakConstant = 0.0f;
};

}  // namespace torvane
