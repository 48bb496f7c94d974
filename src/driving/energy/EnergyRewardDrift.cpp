/*
 * Tracks sideways sliding to either side; the base class sums and pays.
 */
#include "driving/energy/EnergyRewardDrift.h"

#include <cmath>

#include "simulation/car/RaceCarState.h"

namespace torvane {

EnergyRewardDrift::EnergyRewardDrift(float chargePerSecond) : AEnergyReward({"nitro_bar.drift", chargePerSecond, 0.05f}, false, true) {}

void EnergyRewardDrift::CheckConditions(float, const RaceCarState& state) {
    // Comes first, so a collision withholds the pay even if the slide ends in the same step.
    if (Tracking() && state.collided) Cancel();
    if (std::fabs(state.state->LateralSpeed) > MinLateralSpeed) {
        StartTracking();
    } else {
        EndTracking();
    }
}

}  // namespace torvane
