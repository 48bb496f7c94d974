/*
 * Holds one animation curve, filled through the JSON field map and read through a const getter.
 */
#pragma once

#include "config/json/EngineJson.h"
#include "platform/engine/math/AnimationCurve.h"

namespace torvane {

// Authored helper tuning; nothing reads its curve.
class HelperConfig {
public:
    const platform::engine::AnimationCurve& TrackAssitCurve() const { return _trackAssitCurve; }

private:
    // The map takes a pointer to the private member, which needs friendship.
    friend struct JsonMap<HelperConfig>;

    platform::engine::AnimationCurve _trackAssitCurve;
};

template <>
struct JsonMap<HelperConfig> {
    using T = HelperConfig;
    static constexpr auto Fields() { return std::tuple{Field("trackAssitCurve", &T::_trackAssitCurve)}; }
};

}  // namespace torvane
