/*
 * Small numeric helpers for the cameras, written so that their results stay finite or within
 * bounds.
 */
#include "presentation/cameras/CameraMath.h"

#include <cmath>

namespace torvane::CameraMath {

float SafeRatio(float a, float b) {
    if (b == 0.0f) return 0.0f;
    const float ratio = a / b;
    return std::isfinite(ratio) ? ratio : 0.0f;
}

Vector3 InsideUnitSphere(platform::engine::RandomGenerator& random) {
    // Draws from the enclosing cube and rejects points outside the sphere, which keeps the spread
    // even; about 52% of draws pass, so two tries are typical.
    while (true) {
        const Vector3 point{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        if (point.SqrMagnitude() <= 1.0f) return point;
    }
}

}  // namespace torvane::CameraMath
