/*
 * Keeps one tracking running and pays each step at a rate looked up by rank.
 */
#include "driving/energy/EnergyRewardOverTime.h"

#include "simulation/car/RaceCarState.h"

namespace torvane {

// The base rate is 1, so the table value is the charge per second: 2 over 0.5 s gives 1.
EnergyRewardOverTime::EnergyRewardOverTime(std::shared_ptr<const GameData::AbilityConfig> config)
    : AEnergyReward({"", 1.0f, 0.0f}, false, false),
      _abilityConfig(std::move(config)),
      _chargePerSecond(_abilityConfig->ChargePerSecond(), "chargePerSecondPerPosition") {}

void EnergyRewardOverTime::CheckConditions(float, const RaceCarState&) { StartTracking(); }

float EnergyRewardOverTime::GetMultiplier(float, const RaceCarState& state) { return _chargePerSecond.At(state.rank); }

}  // namespace torvane
