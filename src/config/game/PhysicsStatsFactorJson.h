/*
 * Ties the five multipliers to their JSON keys. The mapping leaves a 0 as it is, so code reading
 * an authored set has to call ApplyAuthoredZeroRule afterwards.
 */
#pragma once

#include "config/game/PhysicsStatsFactor.h"
#include "config/json/JsonMapping.h"

namespace torvane {

template <>
struct JsonMap<PhysicsStatsFactor> {
    using T = PhysicsStatsFactor;
    static constexpr auto Fields() {
        return std::tuple{Field("uTopSpeed", &T::_uTopSpeed), Field("uAirDragCoeff", &T::_uAirDragCoeff),
                          Field("uBreakConstant", &T::_uBreakConstant), Field("uDynamicFriction", &T::_uDynamicFriction),
                          Field("uStaticFrictionThreshold", &T::_uStaticFrictionThreshold)};
    }
};

}  // namespace torvane
