#pragma once

#include <memory>

#include "config/game/GameData.h"
#include "driving/energy/AEnergyReward.h"
#include "driving/energy/RankTable.h"

namespace torvane {

// A steady charge by race position, from the first step to the end of the race.
class EnergyRewardOverTime : public AEnergyReward {
public:
    explicit EnergyRewardOverTime(std::shared_ptr<const GameData::AbilityConfig> config);

protected:
    void CheckConditions(float deltaTime, const RaceCarState& state) override;
    float GetMultiplier(float deltaTime, const RaceCarState& state) override;

private:
    std::shared_ptr<const GameData::AbilityConfig> _abilityConfig;
    RankTable _chargePerSecond;
};

}  // namespace torvane
