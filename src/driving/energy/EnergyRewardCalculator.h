#pragma once

#include <memory>
#include <vector>

#include "config/game/GameData.h"
#include "driving/energy/IEnergyReward.h"

namespace torvane {

struct RaceCarState;

// One player's five energy rules: over time by position, drift, brake, slipstream and
// overtake. Its events forward every rule's but the over-time one's, for the HUD texts.
class EnergyRewardCalculator {
public:
    explicit EnergyRewardCalculator(std::shared_ptr<const GameData::AbilityConfig> config);
    EnergyRewardCalculator(const EnergyRewardCalculator&) = delete;
    EnergyRewardCalculator& operator=(const EnergyRewardCalculator&) = delete;

    IEnergyReward::EnteredEvent EnteredRewardCondition;
    IEnergyReward::ExitedEvent ExitedRewardCondition;

    // Steps every rule in order and returns what they hand over this step.
    float Update(float deltaTime, const RaceCarState& state);
    // Asks for the rewards the next Update reads; only a hint.
    void PrefetchStepState() const;

    const std::vector<std::unique_ptr<IEnergyReward>>& Rewards() const { return _rewards; }

private:
    std::vector<std::unique_ptr<IEnergyReward>> _rewards;
};

}  // namespace torvane
