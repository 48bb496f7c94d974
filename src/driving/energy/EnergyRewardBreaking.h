#pragma once

#include "driving/energy/AEnergyReward.h"

namespace torvane {

// Pays on exit for the time the car braked above 2 m/s past 0.25 s.
class EnergyRewardBreaking : public AEnergyReward {
public:
    static constexpr float MinSpeed = 2.0f;  // m/s

    explicit EnergyRewardBreaking(float chargePerSecond);

protected:
    void CheckConditions(float deltaTime, const RaceCarState& state) override;
};

}  // namespace torvane
