/*
 * Turns a frame's time into the share of a steering ramp that it covers.
 */
#include "presentation/controls/SteeringRamp.h"

#include <limits>

namespace torvane::SteeringRamp {

float Step(float deltaTime, float seconds, float sensitivity) {
    // The negated test also catches NaN, which fails every ordered comparison.
    if (!(deltaTime > 0.0f)) return 0.0f;
    const float span = seconds * sensitivity;
    if (!(span > 0.0f)) return std::numeric_limits<float>::infinity();
    return deltaTime / span;
}

}  // namespace torvane::SteeringRamp
