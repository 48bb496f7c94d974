#pragma once

#include "driving/bots/IBotAIAction.h"

namespace torvane {

class IDrivenCar;
class IStateMachineBotHandler;

// Full throttle, or full brake when faster than the centre line's curve speed allows. No
// state builds it.
class IdealSpeedAction : public IBotAIAction {
public:
    explicit IdealSpeedAction(IStateMachineBotHandler& handler);
    void Run() override;

    // The top speed for an infinite radius, else sqrt(friction x r) x (1 + threshold x control).
    static float DesiredSpeed(const IDrivenCar& car, float radius);

private:
    IStateMachineBotHandler& _handler;
    IDrivenCar& _car;
    float _desiredSpeed = 0.0f;
};

}  // namespace torvane
