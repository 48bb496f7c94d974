#pragma once

#include "driving/bots/BotSensing.h"
#include "driving/bots/IBotAIAction.h"

namespace torvane {

class IDrivenCar;
class IStateMachineBotHandler;

// Come back toward the centre line when more than 6 m off it.
class CalculateWallsAvoidDirAction : public IBotAIAction {
public:
    static constexpr float MaxWeight = 0.7f;

    explicit CalculateWallsAvoidDirAction(IStateMachineBotHandler& handler);
    void Run() override;
    WeightedDirection GetAvoidWallsDir();

private:
    IStateMachineBotHandler& _handler;
    IDrivenCar& _car;
};

}  // namespace torvane
