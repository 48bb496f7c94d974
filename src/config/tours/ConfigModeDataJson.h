/*
 * Pairs JSON keys with the private members of a tunable setting and of a control scheme, which
 * works because each class befriends its mapping. The "configs" key nests the first mapping in the
 * second, so one scheme object carries its settings whole.
 */
#pragma once

#include "config/json/JsonMapping.h"
#include "config/tours/ConfigModeData.h"

namespace torvane {

template <>
struct JsonMap<ConfigData> {
    using T = ConfigData;
    // A key that changes here has to change in the stored documents too, or the two no longer
    // meet.
    static constexpr auto Fields() {
        return std::tuple{Field("savedId", &T::_savedId),
                          Field("displayName", &T::_displayName),
                          Field("min", &T::_min),
                          Field("max", &T::_max),
                          Field("defaultValue", &T::_defaultValue),
                          Field("trackAssist", &T::_trackAssist),
                          Field("defaultTrackAssist", &T::_defaultTrackAssist)};
    }
};

template <>
struct JsonMap<ConfigModeData> {
    using T = ConfigModeData;
    static constexpr auto Fields() {
        return std::tuple{Field("controlType", &T::_controlType), Field("gameCamera", &T::_gameCamera),
                          Field("smoothFollowCamera", &T::_smoothFollowCamera), Field("trackAssist", &T::_trackAssist),
                          Field("configs", &T::_configs)};
    }
};

}  // namespace torvane
