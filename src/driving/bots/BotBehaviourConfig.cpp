#include "driving/bots/BotBehaviourConfig.h"

#include "platform/engine/math/MathHelpers.h"

namespace torvane {

using platform::engine::MathHelpers;

float UpdateMaxThrust(const BotBehaviourConfig& config, float current, float distance, float raceProgression) {
    if (!config.IsDynamic()) return current;
    if (raceProgression < config.MinProgressToUpdateDynamic()) return current;
    // InverseLerp keeps a window of no width from dividing by zero.
    const float t = MathHelpers::InverseLerp(-config.MaxDistanceBehind(), config.MaxDistanceAhead(), distance);
    return MathHelpers::Lerp(config.maxThrust, config.MinThrust(), t);
}

}  // namespace torvane
