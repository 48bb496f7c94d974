/*
 * Pays a single charge once a better position has been held long enough. CheckConditions times the
 * hold and starts the tracking; the base Update pays and ends it in the same step.
 */
#include "driving/energy/EnergyRewardOvertake.h"

#include "simulation/car/RaceCarState.h"

namespace torvane {

EnergyRewardOvertake::EnergyRewardOvertake(std::shared_ptr<const GameData::AbilityConfig> config)
    : AEnergyReward({"nitro_bar.overtake", 0.0f, 0.5f, 1.0f}, true, false),
      _abilityConfig(std::move(config)),
      _chargePerOvertake(_abilityConfig->ChargePerOvertake(), "chargePerOvertake") {}

void EnergyRewardOvertake::CheckConditions(float deltaTime, const RaceCarState& state) {
    const int position = state.rank - 1;
    if (position < _previousPosition) {
        _timeInPosition += deltaTime;
    } else {
        // An equal or worse position becomes the reference at once. Going from rank 4 to 3 keeps
        // reference 3 until the hold is over, then sets 2.
        _previousPosition = position;
        _timeInPosition = 0.0f;
    }
    if (_timeInPosition > Config().DelayToStartEnergy) {
        _previousPosition = position;
        StartTracking();
    }
}

float EnergyRewardOvertake::GetMultiplier(float, const RaceCarState& state) { return _chargePerOvertake.At(state.rank); }

float EnergyRewardOvertake::ComputeEnergy(float, float multiplier) { return Config().EnergyPerTrigger * multiplier; }

}  // namespace torvane
