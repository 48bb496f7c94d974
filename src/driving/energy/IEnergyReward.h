#pragma once

#include <string>

#include "platform/engine/core/Event.h"

namespace torvane {

struct RaceCarState;

// One energy-reward rule of a car, stepped every physics step against its race record.
class IEnergyReward {
public:
    // (source, one-time event, pays on exit): the rule has started to pay.
    using EnteredEvent = platform::engine::Event<IEnergyReward&, bool, bool>;
    // (source, valid): the rule's tracking ended; not valid when a collision cancelled it.
    using ExitedEvent = platform::engine::Event<IEnergyReward&, bool>;

    virtual ~IEnergyReward() = default;

    virtual EnteredEvent& EnteredRewardCondition() = 0;
    virtual ExitedEvent& ExitedRewardCondition() = 0;
    // Energy generated so far in the current tracking (readable inside the exited event).
    virtual float GetTotalEnergyGenerated() const = 0;
    virtual const std::string& GetLocalizationKey() const = 0;
    virtual void Update(float deltaTime, const RaceCarState& state) = 0;
    // What the rule has to give this step, once.
    virtual float Collect() = 0;
};

}  // namespace torvane
