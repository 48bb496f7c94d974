#pragma once

#include <memory>

#include "config/game/GameData.h"
#include "driving/energy/AEnergyReward.h"
#include "driving/energy/RankTable.h"

namespace torvane {

// Pays once, by the new position, for a better race position held for more than 0.5 s.
class EnergyRewardOvertake : public AEnergyReward {
public:
    explicit EnergyRewardOvertake(std::shared_ptr<const GameData::AbilityConfig> config);

protected:
    void CheckConditions(float deltaTime, const RaceCarState& state) override;
    float GetMultiplier(float deltaTime, const RaceCarState& state) override;
    float ComputeEnergy(float deltaTime, float multiplier) override;

private:
    std::shared_ptr<const GameData::AbilityConfig> _abilityConfig;
    RankTable _chargePerOvertake;
    int _previousPosition = 0;
    float _timeInPosition = 0.0f;
};

}  // namespace torvane
