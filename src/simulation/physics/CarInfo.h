#pragma once

#include <cstdint>

#include "config/CarParams.h"
#include "config/game/PhysicsStatsFactor.h"
#include "simulation/physics/CarPhysicsStats.h"

namespace torvane {

// A car's physical parameters. Each race car keeps two: the base set built from its deck,
// which never changes in a race, and the current one, rebuilt every step from the base with
// SetData and the step's multiplier sets.
class CarInfo {
public:
    // TopSpeedPercent, NitroDuration and NitroPower are not taken.
    explicit CarInfo(const CarParams& params);
    // nitroDuration and nitroPower are accepted and dropped.
    CarInfo(float topSpeed, float airDragCoeff, float dynamicFriction, float staticFrictionThreshold, float breakConstant,
            float maxSteerAngle, float groundRollingDrag, float mass, float axelDistance, float driftControl, float nitroDuration,
            float nitroPower, std::int32_t maxEnergyUnits);

    // Overwrites this object's values; its CarPhysicsStats stays the same object.
    void SetData(const CarInfo& data);
    // Multiplies cumulatively: only SetData from the base restores the plain values.
    void Apply(const PhysicsStatsFactor& factor);

    float TopSpeed() const { return _physicsStats.TopSpeed(); }
    float AirDragCoeff() const { return _physicsStats.AirDragCoeff(); }
    float DynamicFriction() const { return _physicsStats.DynamicFriction(); }
    float StaticFrictionThreshold() const { return _physicsStats.StaticFrictionThreshold(); }
    float BreakConstant() const { return _physicsStats.BreakConstant(); }
    float MaxSteerAngle() const { return _maxSteerAngle; }          // degrees
    float GroundRollingDrag() const { return _groundRollingDrag; }  // kg/s
    float Mass() const { return _mass; }                            // kg
    float AxelDistance() const { return _axelDistance; }            // m, wheelbase of the yaw model
    float DriftControl() const { return _driftControl; }
    std::int32_t MaxEnergyUnits() const { return _maxEnergyUnits; }

    CarPhysicsStats& PhysicsStats() { return _physicsStats; }
    const CarPhysicsStats& PhysicsStats() const { return _physicsStats; }

private:
    CarPhysicsStats _physicsStats;
    float _groundRollingDrag = 0.0f;
    float _mass = 0.0f;
    float _driftControl = 0.0f;
    float _maxSteerAngle = 0.0f;
    float _axelDistance = 0.0f;
    std::int32_t _maxEnergyUnits = 0;
};

}  // namespace torvane
