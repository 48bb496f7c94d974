#pragma once

#include "driving/bots/IBotAIAction.h"

namespace torvane {

class IStateMachineBotHandler;

// The steering angle toward the summed heading, positive to the right; the car clamps it.
// A heading that stays behind the car keeps the side the bot already turns to: its sign
// would otherwise flip with every small change and the car would never turn round.
class CalculateSteeringAngle : public IBotAIAction {
public:
    // Beyond this angle either way the heading counts as behind the car.
    static constexpr float BehindAngle = 120.0f;

    explicit CalculateSteeringAngle(IStateMachineBotHandler& handler);
    void Run() override;

private:
    IStateMachineBotHandler& _handler;
};

}  // namespace torvane
