/*
 * Builds the energy rules from one ability config, steps them and sums what they hand over. Rules
 * run in the order they were added, and events raised on the way are passed on through the
 * calculator's own.
 */
#include "driving/energy/EnergyRewardCalculator.h"

#include "driving/energy/EnergyRewardBreaking.h"
#include "driving/energy/EnergyRewardDrift.h"
#include "driving/energy/EnergyRewardOverTime.h"
#include "driving/energy/EnergyRewardOvertake.h"
#include "driving/energy/EnergyRewardSlipstreaming.h"
#include "platform/engine/core/Prefetch.h"

namespace torvane {

EnergyRewardCalculator::EnergyRewardCalculator(std::shared_ptr<const GameData::AbilityConfig> config) {
    // A null config is replaced by a default one, since the rules below read their rates from it.
    if (!config) config = std::make_shared<GameData::AbilityConfig>();
    _rewards.push_back(std::make_unique<EnergyRewardOverTime>(config));
    _rewards.push_back(std::make_unique<EnergyRewardDrift>(config->ChargePerSecondOfDrift()));
    _rewards.push_back(std::make_unique<EnergyRewardBreaking>(config->ChargePerSecondOfBrake()));
    _rewards.push_back(std::make_unique<EnergyRewardSlipstreaming>(config->ChargePerSecondOfSlipstreaming()));
    _rewards.push_back(std::make_unique<EnergyRewardOvertake>(config));
    // Starting at 1 leaves out the over-time rule, which therefore has to stay first in the list.
    for (std::size_t i = 1; i < _rewards.size(); ++i) {
        // The handlers capture this object's address, which a copy would not update.
        _rewards[i]->EnteredRewardCondition().Subscribe([this](IEnergyReward& source, bool oneTimeEvent, bool rewardOnExit) {
            EnteredRewardCondition.Invoke(source, oneTimeEvent, rewardOnExit);
        });
        _rewards[i]->ExitedRewardCondition().Subscribe(
            [this](IEnergyReward& source, bool valid) { ExitedRewardCondition.Invoke(source, valid); });
    }
}

void EnergyRewardCalculator::PrefetchStepState() const {
    for (const auto& reward : _rewards) platform::engine::PrefetchHead(reward.get());
}

float EnergyRewardCalculator::Update(float deltaTime, const RaceCarState& state) {
    float energy = 0.0f;
    for (const auto& reward : _rewards) {
        reward->Update(deltaTime, state);
        // Collected straight after the rule's Update, so a total released in this step is counted
        // in it.
        energy += reward->Collect();
    }
    return energy;
}

}  // namespace torvane
