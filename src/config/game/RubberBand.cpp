/*
 * Turns the gap to the car ahead into a catch-up intensity by sampling the curve at a place
 * clamped to 0..1.
 */
#include "config/game/RubberBand.h"

namespace torvane {

float RubberBand::GetRubberBandIntensity(float distance) const {
    const float threshold = _data->DistanceThreshold();
    const float maxDistance = _data->MaxDistance();
    float t = 0.0f;
    // Testing the maximum first also keeps the division below from a zero divisor when both
    // distances are equal.
    if (distance > maxDistance) {
        t = 1.0f;
    } else if (distance > threshold) {
        // With the default 30 and 90, a gap of 60 gives 30 / 60 = 0.5.
        t = (distance - threshold) / (maxDistance - threshold);
    }
    return _rubberBandCurve.Evaluate(t);
}

}  // namespace torvane
