#include "simulation/car/RemoteCarMotion.h"

#include <cmath>

namespace torvane {

bool RemoteCarMotion::StartFrom(const CarState& state) {
    if (state.Tick == 0 || (_started && _lastState.Tick >= state.Tick)) return false;
    _lastState = state;
    _started = true;
    return true;
}

float RemoteCarMotion::ExtrapolationAge(float timestamp, float now) {
    const float age = now - timestamp;
    // Written so that an age that is not a number is out of range too.
    return age >= 0.0f && age <= MaxExtrapolationAge ? age : MaxExtrapolationAge;
}

RemoteCarMotion::StepPlan RemoteCarMotion::PlanSteps(float duration, float stepDeltaTime) {
    if (!(stepDeltaTime > 0.0f)) return {};
    const int fullSteps = static_cast<int>(std::floor(duration / stepDeltaTime));
    return {fullSteps, stepDeltaTime * (duration / stepDeltaTime - static_cast<float>(fullSteps))};
}

}  // namespace torvane
