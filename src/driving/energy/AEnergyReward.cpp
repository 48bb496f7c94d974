/*
 * Adds up energy while a rule's condition holds and releases it through Collect. Each Update first
 * lets CheckConditions start, end or cancel the tracking, then adds the step's share. Collect has
 * to follow each Update, because a later step or a new tracking overwrites the waiting amount.
 */
#include "driving/energy/AEnergyReward.h"

#include <algorithm>

namespace torvane {

void AEnergyReward::Update(float deltaTime, const RaceCarState& state) {
    if (_cancelTimer > 0.0f) _cancelTimer -= deltaTime;
    CheckConditions(deltaTime, state);
    // A tracking that has just ended stops here, with any payment already waiting for Collect.
    if (!_tracking || _totalEnergyGenerated > _config.EnergyPerTrigger) return;

    const float energy = ComputeEnergy(deltaTime, GetMultiplier(deltaTime, state));
    _totalEnergyGenerated += energy;
    if (!_rewardOnExit) _energyToCollect = energy;
    if (_oneTimeEvent) {
        // Raised before EndTracking, so listeners see the entry before the exit.
        RaiseEntered();
        EndTracking();
    }
}

float AEnergyReward::GetMultiplier(float, const RaceCarState&) { return 1.0f; }

float AEnergyReward::ComputeEnergy(float deltaTime, float multiplier) {
    _timeInside += deltaTime;
    // With a 0.25 s delay and 0.1 s steps, the third step is the first to pay, for 0.05 s.
    if (!(_timeInside > _config.DelayToStartEnergy)) return 0.0f;
    RaiseEntered();
    // The first paying step pays only the part beyond the delay.
    return std::min(_timeInside - _config.DelayToStartEnergy, deltaTime) * _config.EnergyPerSecond * multiplier;
}

float AEnergyReward::Collect() {
    if (!(_energyToCollect > 0.0f)) return 0.0f;
    const float energy = _energyToCollect;
    _energyToCollect = 0.0f;
    return energy;
}

void AEnergyReward::StartTracking() {
    // Rules can call this every step without restarting the time inside.
    if (_tracking || !(_cancelTimer < std::numeric_limits<float>::denorm_min())) return;
    _timeInside = 0.0f;
    _energyToCollect = 0.0f;
    _cancelReward = false;
    _enteredRewardState = false;
    _tracking = true;
}

void AEnergyReward::EndTracking() {
    if (!_tracking) return;
    // Every uncancelled tracking hands its whole total over at its end, also for rules that
    // already paid it step by step.
    if (!_cancelReward) _energyToCollect = _totalEnergyGenerated;
    // Invoked before the total is cleared, so listeners can still read it.
    _exitedRewardCondition.Invoke(*this, !_cancelReward);
    _totalEnergyGenerated = 0.0f;
    _tracking = false;
    _enteredRewardState = false;
}

void AEnergyReward::Cancel() {
    if (!_tracking) return;
    _cancelReward = true;
    _cancelTimer = DelayAfterCancel;
    EndTracking();
}

void AEnergyReward::RaiseEntered() {
    if (_enteredRewardState) return;
    _enteredRewardState = true;
    _enteredRewardCondition.Invoke(*this, _oneTimeEvent, _rewardOnExit);
}

}  // namespace torvane
