/*
 * Ties the catch-up asset to JSON as two parts, the nested settings record and the intensity
 * curve.
 */
#pragma once

#include "config/game/RubberBand.h"
#include "config/game/RubberBandDataJson.h"
#include "config/json/EngineJson.h"

namespace torvane {

template <>
struct JsonMap<RubberBand> {
    static constexpr auto Fields() {
        return std::tuple{Field("data", &RubberBand::_data), Field("rubberBandCurve", &RubberBand::_rubberBandCurve)};
    }
};

}  // namespace torvane
