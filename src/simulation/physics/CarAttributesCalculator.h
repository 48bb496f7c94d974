#pragma once

#include "config/game/PhysicsStatsFactor.h"
#include "simulation/physics/CarPhysicsStats.h"

namespace torvane {

// How a multiplier set changes the stats: top speed and air drag linearly, braking, sliding
// friction and grip with the square of their multiplier.
class CarAttributesCalculator {
public:
    static void Apply(CarPhysicsStats& stats, const PhysicsStatsFactor& factor) {
        stats.SetTopSpeed(stats.TopSpeed() * factor.UTopSpeed());
        stats.SetAirDragCoeff(stats.AirDragCoeff() * factor.UAirDragCoeff());
        stats.SetBreakConstant(stats.BreakConstant() * (factor.UBreakConstant() * factor.UBreakConstant()));
        stats.SetDynamicFriction(stats.DynamicFriction() * (factor.UDynamicFriction() * factor.UDynamicFriction()));
        stats.SetStaticFrictionThreshold(stats.StaticFrictionThreshold() *
                                         (factor.UStaticFrictionThreshold() * factor.UStaticFrictionThreshold()));
    }
};

}  // namespace torvane
