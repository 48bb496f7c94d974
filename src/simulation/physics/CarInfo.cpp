/*
 * Holds a car's parameters in two groups: the five stats that multiplier sets can change sit in a
 * CarPhysicsStats, the rest are plain fields. Both constructors end in the long one, which fills
 * the stats through their setters. SetData and Apply then work as a pair, a full copy followed by
 * scaling of the stats alone.
 */
#include "simulation/physics/CarInfo.h"

#include "simulation/physics/CarAttributesCalculator.h"

namespace torvane {

// The arguments go by position and most are plain floats, so two swapped ones would still compile;
// keep this list in step with the constructor below.
CarInfo::CarInfo(const CarParams& params)
    : CarInfo(params.TopSpeed, params.AirDragCoeff, params.DynamicFriction, params.StaticFrictionThreshold, params.BreakConstant,
              params.MaxSteerAngle, params.GroundRollingDrag, params.Mass, params.AxelDistance, params.DriftControl, params.NitroDuration,
              params.NitroPower, params.MaxEnergyUnits) {}

CarInfo::CarInfo(float topSpeed, float airDragCoeff, float dynamicFriction, float staticFrictionThreshold, float breakConstant,
                 float maxSteerAngle, float groundRollingDrag, float mass, float axelDistance, float driftControl, float, float,
                 std::int32_t maxEnergyUnits)
    : _groundRollingDrag(groundRollingDrag),
      _mass(mass),
      _driftControl(driftControl),
      _maxSteerAngle(maxSteerAngle),
      _axelDistance(axelDistance),
      _maxEnergyUnits(maxEnergyUnits) {
    _physicsStats.SetTopSpeed(topSpeed);
    _physicsStats.SetAirDragCoeff(airDragCoeff);
    _physicsStats.SetDynamicFriction(dynamicFriction);
    _physicsStats.SetStaticFrictionThreshold(staticFrictionThreshold);
    _physicsStats.SetBreakConstant(breakConstant);
}

// Copies each field by hand, so a new parameter must be added here as well, or the current set
// would keep its old value after a rebuild.
void CarInfo::SetData(const CarInfo& data) {
    _physicsStats.SetTopSpeed(data.TopSpeed());
    _physicsStats.SetAirDragCoeff(data.AirDragCoeff());
    _physicsStats.SetDynamicFriction(data.DynamicFriction());
    _physicsStats.SetStaticFrictionThreshold(data.StaticFrictionThreshold());
    _physicsStats.SetBreakConstant(data.BreakConstant());
    _groundRollingDrag = data._groundRollingDrag;
    _mass = data._mass;
    _driftControl = data._driftControl;
    _maxSteerAngle = data._maxSteerAngle;
    _axelDistance = data._axelDistance;
    _maxEnergyUnits = data._maxEnergyUnits;
}

// Mass, steering, wheelbase and the other plain fields are out of reach of a factor.
void CarInfo::Apply(const PhysicsStatsFactor& factor) { CarAttributesCalculator::Apply(_physicsStats, factor); }

}  // namespace torvane
