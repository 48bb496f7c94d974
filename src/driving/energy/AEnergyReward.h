#pragma once

#include <limits>
#include <string>

#include "driving/energy/IEnergyReward.h"

namespace torvane {

// The tuning of one rule.
struct EnergyConfigReward {
    std::string LocalizationKey;
    float EnergyPerSecond = 0.0f;
    // Seconds in the condition before energy starts to flow.
    float DelayToStartEnergy = 0.0f;
    // Cap of the energy one tracking may generate.
    float EnergyPerTrigger = std::numeric_limits<float>::infinity();
};

// A rule that tracks a condition: while tracking it generates energy per second past a delay;
// rules that pay on exit hand the total over when the condition ends, the others hand each
// step's share over at once. A collision cancels a tracking: nothing is paid and a new
// tracking waits 1 s.
class AEnergyReward : public IEnergyReward {
public:
    static constexpr float DelayAfterCancel = 1.0f;  // seconds

    EnteredEvent& EnteredRewardCondition() override { return _enteredRewardCondition; }
    ExitedEvent& ExitedRewardCondition() override { return _exitedRewardCondition; }
    float GetTotalEnergyGenerated() const override { return _totalEnergyGenerated; }
    const std::string& GetLocalizationKey() const override { return _config.LocalizationKey; }

    void Update(float deltaTime, const RaceCarState& state) override;
    float Collect() override;

    bool Tracking() const { return _tracking; }

protected:
    AEnergyReward(EnergyConfigReward config, bool oneTimeEvent, bool rewardOnExit)
        : _oneTimeEvent(oneTimeEvent), _rewardOnExit(rewardOnExit), _config(std::move(config)) {}

    // Starts, ends or cancels the tracking.
    virtual void CheckConditions(float deltaTime, const RaceCarState& state) = 0;
    virtual float GetMultiplier(float deltaTime, const RaceCarState& state);
    virtual float ComputeEnergy(float deltaTime, float multiplier);

    // Nothing while tracking or during the lock-out after a cancel.
    void StartTracking();
    void EndTracking();
    void Cancel();
    // Raised once per tracking.
    void RaiseEntered();

    const EnergyConfigReward& Config() const { return _config; }

private:
    float _timeInside = 0.0f;
    float _totalEnergyGenerated = 0.0f;
    float _energyToCollect = 0.0f;
    float _cancelTimer = 0.0f;
    bool _tracking = false;
    bool _enteredRewardState = false;
    bool _cancelReward = false;
    bool _oneTimeEvent;
    bool _rewardOnExit;
    EnergyConfigReward _config;
    EnteredEvent _enteredRewardCondition;
    ExitedEvent _exitedRewardCondition;
};

}  // namespace torvane
