/*
 * Ties the catch-up settings to their JSON keys; the private members are reachable because
 * RubberBandData names this specialisation a friend.
 */
#pragma once

#include "config/game/RubberBandData.h"
#include "config/json/JsonMapping.h"

namespace torvane {

template <>
struct JsonMap<RubberBandData> {
    using T = RubberBandData;
    static constexpr auto Fields() {
        return std::tuple{Field("distanceThreshold", &T::_distanceThreshold), Field("maxDistance", &T::_maxDistance),
                          Field("aiStrength", &T::_aiStrength), Field("playerStrength", &T::_playerStrength)};
    }
};

}  // namespace torvane
