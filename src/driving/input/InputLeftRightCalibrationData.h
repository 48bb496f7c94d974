#pragma once

#include <memory>
#include <vector>

#include "config/json/JsonMapFwd.h"
#include "platform/engine/math/AnimationCurve.h"

namespace torvane {

// Timing and response curves of the left/right steering. The controls read the working set;
// the authored set is what Setup copies into it.
class InputLeftRightCalibrationData {
public:
    using Curves = std::vector<platform::engine::AnimationCurve>;

    struct Data {
        // Seconds from centre to full lock with one side held (at sensitivity 1).
        float _singleInputMaxTime = 1.0f;
        // Seconds from full lock back to centre with both sides held.
        float _bothInputMaxTime = 2.0f;
        // Seconds from full lock back to centre with neither side held.
        float _noInputMaxTime = 0.5f;
        // From timing position (-1..1) to steering (-1..1); shared between the two sets.
        std::shared_ptr<Curves> _curves = std::make_shared<Curves>();
        int _currentCurveIndex = 0;
    };

    InputLeftRightCalibrationData() = default;
    InputLeftRightCalibrationData(Data readData, Data rwData) : readData(std::move(readData)), _rwData(std::move(rwData)) {}

    float SingleInputMaxTime() const { return _rwData._singleInputMaxTime; }
    void SetSingleInputMaxTime(float seconds) { _rwData._singleInputMaxTime = seconds; }
    float BothInputMaxTime() const { return _rwData._bothInputMaxTime; }
    void SetBothInputMaxTime(float seconds) { _rwData._bothInputMaxTime = seconds; }
    float NoInputMaxTime() const { return _rwData._noInputMaxTime; }
    void SetNoInputMaxTime(float seconds) { _rwData._noInputMaxTime = seconds; }

    // The working set's curve in use; an index outside the list is an out-of-range error.
    const platform::engine::AnimationCurve& Curve() const;
    int CurvesNumber() const;
    int CurrentCurveIndex() const { return _rwData._currentCurveIndex; }
    // Below the curve count: max(0, index); otherwise the last curve.
    void SetCurrentCurveIndex(int index);

    // The working set becomes a copy of the authored one (the curve list is shared).
    void Setup();

private:
    friend struct JsonMap<InputLeftRightCalibrationData>;

    Data readData;
    Data _rwData;
};

}  // namespace torvane
