/*
 * Ties JSON keys to the private members of the controls tuning, whose classes name JsonMap as a
 * friend. The look-up and the parsed values of InputConfig have no key, because ReceiveData
 * derives them from the members that do.
 */
#pragma once

#include "config/driving/InputConfig.h"
#include "config/json/JsonMapping.h"

namespace torvane {

template <>
struct JsonMap<InputSensitivity> {
    using T = InputSensitivity;
    static constexpr auto Fields() { return std::tuple{Field("min", &T::_min), Field("default", &T::_default), Field("max", &T::_max)}; }
};

template <>
struct JsonMap<InputConfigData> {
    using T = InputConfigData;
    static constexpr auto Fields() { return std::tuple{Field("name", &T::_name), Field("sensitivity", &T::_sensitivity)}; }
};

template <>
struct JsonMap<InputConfig> {
    using T = InputConfig;
    static constexpr auto Fields() {
        // The scheme names are mapped as plain text; Validate and ReceiveData check them.
        return std::tuple{Field("leftRight", &T::_leftRight), Field("accelerometer", &T::_accelerometer),
                          Field("activeControls", &T::_activeControls), Field("defaultControl", &T::_defaultControl),
                          Field("alternativeTutorialControl", &T::_alternativeTutorialControl)};
    }
};

}  // namespace torvane
