#pragma once

#include <memory>

namespace torvane {

// How much of its thrust and brake a bot may use and how early it brakes for curves.
class BotBehaviourConfig {
public:
    BotBehaviourConfig() = default;
    BotBehaviourConfig(float maxThrust, float maxBreak, float breakPointDistMultiplier)
        : maxThrust(maxThrust), maxBreak(maxBreak), breakPointDistMultiplier(breakPointDistMultiplier) {}
    virtual ~BotBehaviourConfig() = default;

    static BotBehaviourConfig Default() { return {1.0f, 1.0f, 1.0f}; }
    static BotBehaviourConfig NoThrust() { return {0.0f, 1.0f, 1.0f}; }
    // A bot of the given difficulty: thrust and brake both scaled by it.
    static BotBehaviourConfig Lerp(float factor) { return {factor, factor, 1.0f}; }

    // The dynamic thrust rule's limits; nothing sets them on a plain config.
    virtual float MaxDistanceAhead() const { return _maxDistanceAhead; }
    virtual float MaxDistanceBehind() const { return _maxDistanceBehind; }
    virtual float MinProgressToUpdateDynamic() const { return _minProgressToUpdateDynamic; }
    virtual float MinThrust() const { return _minThrust; }
    // Whether the dynamic thrust rule applies.
    virtual bool IsDynamic() const { return false; }
    virtual std::unique_ptr<BotBehaviourConfig> Clone() const { return std::make_unique<BotBehaviourConfig>(*this); }

    float maxThrust = 1.0f;
    float maxBreak = 1.0f;
    // Scales the braking distance before a curve (arcade bot and ideal-speed action only).
    float breakPointDistMultiplier = 1.0f;

private:
    float _maxDistanceAhead = 0.0f;
    float _maxDistanceBehind = 0.0f;
    float _minProgressToUpdateDynamic = 0.0f;
    float _minThrust = 0.0f;
};

// An offline bot's config: its thrust falls from maxThrust to minThrust as it gets from
// maxDistanceBehind behind the local player to maxDistanceAhead ahead of it.
class DynamicBotBehaviourConfig : public BotBehaviourConfig {
public:
    DynamicBotBehaviourConfig(float maxDistanceAhead, float maxDistanceBehind, float maxThrust, float minThrust, float maxBreak,
                              float breakPointDistMultiplier, float minProgressToUpdateDynamic)
        : BotBehaviourConfig(maxThrust, maxBreak, breakPointDistMultiplier),
          maxDistanceAhead(maxDistanceAhead),
          maxDistanceBehind(maxDistanceBehind),
          minProgressToUpdateDynamic(minProgressToUpdateDynamic),
          minThrust(minThrust) {}

    // The offline races' bots: 5 m ahead, 15 m behind, thrust 1 down to 0.1, from 0.3 laps.
    static DynamicBotBehaviourConfig Offline() { return {5.0f, 15.0f, 1.0f, 0.1f, 1.0f, 0.0f, 0.3f}; }

    float MaxDistanceAhead() const override { return maxDistanceAhead; }
    float MaxDistanceBehind() const override { return maxDistanceBehind; }
    float MinProgressToUpdateDynamic() const override { return minProgressToUpdateDynamic; }
    float MinThrust() const override { return minThrust; }
    bool IsDynamic() const override { return true; }
    std::unique_ptr<BotBehaviourConfig> Clone() const override { return std::make_unique<DynamicBotBehaviourConfig>(*this); }

    float maxDistanceAhead = 0.0f;            // m
    float maxDistanceBehind = 0.0f;           // m
    float minProgressToUpdateDynamic = 0.0f;  // laps
    float minThrust = 0.0f;
};

// The dynamic thrust rule: the thrust scale for a bot `distance` metres ahead of the local
// player (negative behind) at the given race progress (laps), or current when the config has
// no such rule or the race is too young for it.
float UpdateMaxThrust(const BotBehaviourConfig& config, float current, float distance, float raceProgression);

}  // namespace torvane
