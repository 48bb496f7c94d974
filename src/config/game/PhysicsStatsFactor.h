#pragma once

#include "config/json/JsonMapFwd.h"

namespace torvane {

// Five multipliers on a car's stats, put on by abilities, slipstream, rubber band, the input
// stream and track surfaces. A set whose five values are 1 changes nothing. Sets are
// long-lived objects that are refilled in place, never created per step.
class PhysicsStatsFactor {
public:
    PhysicsStatsFactor() = default;
    PhysicsStatsFactor(float uTopSpeed, float uAirDragCoeff, float uBreakConstant, float uDynamicFriction, float uStaticFrictionThreshold)
        : _uTopSpeed(uTopSpeed),
          _uAirDragCoeff(uAirDragCoeff),
          _uBreakConstant(uBreakConstant),
          _uDynamicFriction(uDynamicFriction),
          _uStaticFrictionThreshold(uStaticFrictionThreshold) {}

    static PhysicsStatsFactor Empty() { return {}; }

    float UTopSpeed() const { return _uTopSpeed; }
    float UAirDragCoeff() const { return _uAirDragCoeff; }
    void SetUAirDragCoeff(float value) { _uAirDragCoeff = value; }
    float UBreakConstant() const { return _uBreakConstant; }
    float UDynamicFriction() const { return _uDynamicFriction; }
    float UStaticFrictionThreshold() const { return _uStaticFrictionThreshold; }

    void Clear() { Set(1.0f); }
    void Set(const PhysicsStatsFactor& factor) { *this = factor; }
    void Set(float u) { Set(u, u, u, u, u); }
    void Set(float uTopSpeed, float uAirDragCoeff, float uBreakConstant, float uDynamicFriction, float uStaticFrictionThreshold) {
        _uTopSpeed = uTopSpeed;
        _uAirDragCoeff = uAirDragCoeff;
        _uBreakConstant = uBreakConstant;
        _uDynamicFriction = uDynamicFriction;
        _uStaticFrictionThreshold = uStaticFrictionThreshold;
    }
    void Mul(const PhysicsStatsFactor& factor) {
        _uTopSpeed *= factor._uTopSpeed;
        _uAirDragCoeff *= factor._uAirDragCoeff;
        _uBreakConstant *= factor._uBreakConstant;
        _uDynamicFriction *= factor._uDynamicFriction;
        _uStaticFrictionThreshold *= factor._uStaticFrictionThreshold;
    }

    // Authored sets leave unused places at 0; after an authored set is read, every value that
    // is approximately 0 becomes 1. Sets built in code or read from the wire keep their 0.
    void ApplyAuthoredZeroRule();

    friend bool operator==(const PhysicsStatsFactor&, const PhysicsStatsFactor&) = default;

private:
    friend struct JsonMap<PhysicsStatsFactor>;

    float _uTopSpeed = 1.0f;
    float _uAirDragCoeff = 1.0f;
    float _uBreakConstant = 1.0f;
    float _uDynamicFriction = 1.0f;
    float _uStaticFrictionThreshold = 1.0f;
};

}  // namespace torvane
