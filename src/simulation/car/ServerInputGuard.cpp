#include "simulation/car/ServerInputGuard.h"

#include <algorithm>
#include <cmath>

namespace torvane {

namespace {

// The part of an offset that leaves the sum of current and offset within the larger of the
// limit and the current magnitude.
Vector3 LimitEffect(Vector3 current, Vector3 offset, float limit) {
    const float bound = std::max(limit, current.Magnitude());
    const Vector3 result = current + offset;
    if (result.Magnitude() <= bound) return offset;
    return Vector3::ClampMagnitude(result, bound) - current;
}

}  // namespace

bool ServerInputGuard::TakeStep(float fixedTime, float fixedDeltaTime) {
    const std::int64_t tick = std::llround(static_cast<double>(fixedTime) / static_cast<double>(fixedDeltaTime));
    if (!_started) {
        _started = true;
        _lastTick = tick;
        _credit = StepSlack;
    }
    if (tick > _lastTick) {
        _credit = static_cast<int>(std::min<std::int64_t>(_credit + (tick - _lastTick), StepSlack));
        _lastTick = tick;
    }
    if (_credit <= 0) return false;
    --_credit;
    return true;
}

void ServerInputGuard::BoundOffsets(UserInput& input) {
    input.PositionOffset = Vector3::ClampMagnitude(input.PositionOffset, MaxPositionOffset);
    input.VelocityOffset = Vector3::ClampMagnitude(input.VelocityOffset, MaxVelocityOffset);
    input.AngVelOffset = Vector3::ClampMagnitude(input.AngVelOffset, MaxAngularVelocityOffset);
}

bool ServerInputGuard::NearServerClock(float timeStamp, float now) {
    // Written so that a stamp that is not a number is far too.
    return std::fabs(now - timeStamp) <= MaxTimeStampSkew;
}

void ServerInputGuard::BoundOffsetEffect(UserInput& input, Vector3 velocity, Vector3 angularVelocity, float maxSpeed) {
    input.VelocityOffset = LimitEffect(velocity, input.VelocityOffset, maxSpeed);
    input.AngVelOffset = LimitEffect(angularVelocity, input.AngVelOffset, MaxAngularVelocityOffset);
}

void ServerInputGuard::DropOffsets(UserInput& input) {
    input.PositionOffset = Vector3::Zero();
    input.VelocityOffset = Vector3::Zero();
    input.AngVelOffset = Vector3::Zero();
}

void ServerInputGuard::SetMeasuredLatency(float seconds) {
    if (!std::isfinite(seconds)) return;
    _hasMeasuredLatency = true;
    _measuredLatency = seconds;
}

float ServerInputGuard::TrustedLatency(float estimate) const {
    const float latency = _hasMeasuredLatency ? _measuredLatency : estimate;
    return std::isfinite(latency) ? std::clamp(latency, 0.0f, MaxTrustedLatency) : MaxTrustedLatency;
}

}  // namespace torvane
