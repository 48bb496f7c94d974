#pragma once

#include "driving/bots/IBotAIAction.h"

namespace torvane {

class IStateMachineBotHandler;

namespace platform::engine {
class Transform;
}

// The steering angle toward the summed heading, positive to the right; the car clamps it.
class CalculateSteeringAngle : public IBotAIAction {
public:
    explicit CalculateSteeringAngle(IStateMachineBotHandler& handler);
    void Run() override;

private:
    IStateMachineBotHandler& _handler;
    const platform::engine::Transform& _transform;
};

}  // namespace torvane
