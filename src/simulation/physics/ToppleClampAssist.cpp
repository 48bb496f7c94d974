/*
 * Computes the rotation that brings a tilted axis back to the edge of a cone; both directions must
 * be unit vectors, because their dot product is compared with a cosine.
 */
#include "simulation/physics/ToppleClampAssist.h"

#include <cmath>

namespace torvane {

ToppleClampAssist::ToppleClampAssist(float halfOpenAngleDegrees)
    : _halfOpenAngleDegrees(halfOpenAngleDegrees), _referenceCos(std::cos(halfOpenAngleDegrees * 0.017453292f)) {}

Quaternion ToppleClampAssist::GetClampingRotation(Vector3 reference, Vector3 other, Vector3 axisFallback) const {
    const float d = Vector3::Dot(reference, other);
    if (d >= _referenceCos) return Quaternion::Identity();
    // Opposite vectors have a zero cross product, which gives no axis.
    const Vector3 axis = MathHelpers::Approximately(d, -1.0f) ? axisFallback : -Vector3::Cross(reference, other);
    const float angle = Vector3::Angle(reference, other);
    // Only the excess is turned back: 50 degrees of tilt with a 30 degree cone gives 20.
    return Quaternion::AngleAxis(angle - _halfOpenAngleDegrees, axis);
}

}  // namespace torvane
