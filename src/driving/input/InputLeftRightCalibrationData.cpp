/*
 * Selects the response curve of the working set and refreshes that set from the authored one. A
 * missing curve list is treated as an empty one.
 */
#include "driving/input/InputLeftRightCalibrationData.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace torvane {

namespace {

const InputLeftRightCalibrationData::Curves& CurvesOf(const InputLeftRightCalibrationData::Data& data) {
    static const InputLeftRightCalibrationData::Curves none;
    return data._curves ? *data._curves : none;
}

}  // namespace

const platform::engine::AnimationCurve& InputLeftRightCalibrationData::Curve() const {
    const auto& curves = CurvesOf(_rwData);
    const int index = _rwData._currentCurveIndex;
    if (index < 0 || index >= static_cast<int>(curves.size())) {
        throw std::out_of_range("Steering curve " + std::to_string(index) + " of " + std::to_string(curves.size()) + " is not authored.");
    }
    return curves[static_cast<std::size_t>(index)];
}

int InputLeftRightCalibrationData::CurvesNumber() const { return static_cast<int>(CurvesOf(_rwData).size()); }

void InputLeftRightCalibrationData::SetCurrentCurveIndex(int index) {
    const int count = CurvesNumber();
    // With 3 curves, 5 becomes 2 and -1 becomes 0. With no curves, index 0 becomes -1, which Curve
    // rejects by throwing.
    _rwData._currentCurveIndex = index < count ? std::max(0, index) : count - 1;
}

// Overwrites the timings and curve index changed at run time, so call it before adjusting them.
void InputLeftRightCalibrationData::Setup() { _rwData = readData; }

}  // namespace torvane
