#pragma once

#include "driving/energy/AEnergyReward.h"

namespace torvane {

// Pays each step in another car's slipstream after 0.25 s, scaled by the slipstream factor,
// and the whole total once more when the slipstream ends.
class EnergyRewardSlipstreaming : public AEnergyReward {
public:
    explicit EnergyRewardSlipstreaming(float chargePerSecond);

protected:
    void CheckConditions(float deltaTime, const RaceCarState& state) override;
    float GetMultiplier(float deltaTime, const RaceCarState& state) override;
};

}  // namespace torvane
