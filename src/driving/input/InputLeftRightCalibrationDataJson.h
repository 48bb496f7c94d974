/*
 * Maps the left/right steering calibration to JSON, with the authored and working sets sharing one
 * field layout.
 */
#pragma once

#include "config/json/EngineJson.h"
#include "driving/input/InputLeftRightCalibrationData.h"

namespace torvane {

// Applies to both sets, so a key changed here changes in both.
template <>
struct JsonMap<InputLeftRightCalibrationData::Data> {
    using T = InputLeftRightCalibrationData::Data;
    static constexpr auto Fields() {
        return std::tuple{Field("singleInputMaxTime", &T::_singleInputMaxTime), Field("bothInputMaxTime", &T::_bothInputMaxTime),
                          Field("noInputMaxTime", &T::_noInputMaxTime), Field("curves", &T::_curves),
                          Field("currentCurveIndex", &T::_currentCurveIndex)};
    }
};

// The working set is mapped as well, so its values may differ from the authored ones until Setup
// copies those over.
template <>
struct JsonMap<InputLeftRightCalibrationData> {
    using T = InputLeftRightCalibrationData;
    static constexpr auto Fields() { return std::tuple{Field("readData", &T::readData), Field("rwData", &T::_rwData)}; }
};

}  // namespace torvane
