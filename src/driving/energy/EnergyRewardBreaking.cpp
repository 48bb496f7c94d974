/*
 * Tracks braking above a minimum speed and leaves the summing and the payment at the end to the
 * base class.
 */
#include "driving/energy/EnergyRewardBreaking.h"

#include <limits>

#include "simulation/car/RaceCarState.h"

namespace torvane {

EnergyRewardBreaking::EnergyRewardBreaking(float chargePerSecond)
    : AEnergyReward({"nitro_bar.brake", chargePerSecond, 0.25f}, false, true) {}

void EnergyRewardBreaking::CheckConditions(float, const RaceCarState& state) {
    const auto& car = *state.state;
    if (car.Velocity.Magnitude() > MinSpeed && car.BreakIntensity > std::numeric_limits<float>::denorm_min()) {
        StartTracking();
    } else {
        EndTracking();
    }
    // Coming after StartTracking, this also cancels a tracking begun in the same step.
    if (Tracking() && state.collided) Cancel();
}

}  // namespace torvane
