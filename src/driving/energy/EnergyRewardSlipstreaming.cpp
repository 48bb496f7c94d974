/*
 * Tracks while the slipstream factor is above 0 and scales each step's share by it.
 */
#include "driving/energy/EnergyRewardSlipstreaming.h"

#include "simulation/car/RaceCarState.h"

namespace torvane {

EnergyRewardSlipstreaming::EnergyRewardSlipstreaming(float chargePerSecond)
    : AEnergyReward({"nitro_bar.slipstreaming", chargePerSecond, 0.25f}, false, false) {}

void EnergyRewardSlipstreaming::CheckConditions(float, const RaceCarState& state) {
    if (state.state->SlipStreamingFactor > 0.0f) {
        StartTracking();
    } else {
        EndTracking();
    }
}

// At 10 per second and a factor of 0.5, a 0.1 s step past the delay adds 0.5.
float EnergyRewardSlipstreaming::GetMultiplier(float, const RaceCarState& state) { return state.state->SlipStreamingFactor; }

}  // namespace torvane
