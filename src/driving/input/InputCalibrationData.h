/*
 * Holds the tuning for the in-race controls as two shared parts, one for left/right steering and
 * one for swiping. The JSON mappings fill the private fields through friendship, and other code
 * gets them through the getters.
 */
#pragma once

#include <memory>

#include "config/json/JsonMapFwd.h"
#include "driving/input/InputLeftRightCalibrationData.h"

namespace torvane {

// Swipe tuning; no control scheme reads it.
class InputSwipeDeltaCalibrationData {
public:
    float NoInputDegSpeed() const { return _noInputDegSpeed; }
    float InchesRadius() const { return _inchesRadius; }
    // The reciprocal of the radius, so the default 0.2 gives 5; the radius must not be 0.
    float InchesToDeg() const { return 1.0f / _inchesRadius; }

private:
    friend struct JsonMap<InputSwipeDeltaCalibrationData>;

    float _noInputDegSpeed = 40.0f;
    float _inchesRadius = 0.2f;
};

// The authored controls calibration handed to the in-race controls.
class InputCalibrationData {
public:
    // Both parts start as default objects, so the getters return non-null pointers on a newly
    // built instance.
    InputCalibrationData()
        : _leftRightData(std::make_shared<InputLeftRightCalibrationData>()),
          _swipeDeltaData(std::make_shared<InputSwipeDeltaCalibrationData>()) {}

    const std::shared_ptr<InputLeftRightCalibrationData>& LeftRightData() const { return _leftRightData; }
    const std::shared_ptr<InputSwipeDeltaCalibrationData>& SwipeDeltaData() const { return _swipeDeltaData; }

private:
    friend struct JsonMap<InputCalibrationData>;

    std::shared_ptr<InputLeftRightCalibrationData> _leftRightData;
    std::shared_ptr<InputSwipeDeltaCalibrationData> _swipeDeltaData;
};

}  // namespace torvane
