#pragma once

#include "driving/energy/AEnergyReward.h"

namespace torvane {

// Pays on exit for the time the car drifted (absolute lateral speed above 5 m/s) past 0.05 s.
class EnergyRewardDrift : public AEnergyReward {
public:
    static constexpr float MinLateralSpeed = 5.0f;  // m/s

    explicit EnergyRewardDrift(float chargePerSecond);

protected:
    void CheckConditions(float deltaTime, const RaceCarState& state) override;
};

}  // namespace torvane
