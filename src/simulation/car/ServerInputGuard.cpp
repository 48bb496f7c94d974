#include "simulation/car/ServerInputGuard.h"

#include <algorithm>
#include <cmath>

namespace torvane {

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
