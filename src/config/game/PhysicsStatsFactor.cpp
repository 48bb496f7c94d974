#include "config/game/PhysicsStatsFactor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvane {

namespace {

// The engine's float test: |b - a| < max(0.000001 * max(|a|, |b|), 8 * the smallest positive float).
bool Approximately(float a, float b) {
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

void OneIfZero(float& value) {
    if (Approximately(value, 0.0f)) value = 1.0f;
}

}  // namespace

void PhysicsStatsFactor::ApplyAuthoredZeroRule() {
    OneIfZero(_uTopSpeed);
    OneIfZero(_uAirDragCoeff);
    OneIfZero(_uBreakConstant);
    OneIfZero(_uDynamicFriction);
    OneIfZero(_uStaticFrictionThreshold);
}

}  // namespace torvane
