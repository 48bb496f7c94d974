/*
 * Binds JSON keys to the private fields of the swipe tuning and of the calibration that contains
 * it.
 */
#pragma once

#include "driving/input/InputCalibrationData.h"
#include "driving/input/InputLeftRightCalibrationDataJson.h"

namespace torvane {

template <>
struct JsonMap<InputSwipeDeltaCalibrationData> {
    using T = InputSwipeDeltaCalibrationData;
    static constexpr auto Fields() {
        return std::tuple{Field("noInputDegSpeed", &T::_noInputDegSpeed), Field("inchesRadius", &T::_inchesRadius)};
    }
};

// The keys are the stored names: renaming a C++ field is harmless, but changing a string stops
// existing documents from matching.
template <>
struct JsonMap<InputCalibrationData> {
    using T = InputCalibrationData;
    static constexpr auto Fields() {
        return std::tuple{Field("leftRightData", &T::_leftRightData), Field("swipeDeltaData", &T::_swipeDeltaData)};
    }
};

}  // namespace torvane
