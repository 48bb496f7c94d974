#pragma once

#include "driving/bots/BotSensing.h"
#include "driving/bots/IBotAIAction.h"

namespace torvane {

class IDrivenCar;
class IStateMachineBotHandler;

// Follow the centre line: head for its point ahead, farther ahead the faster the car goes.
class CalculateCoherenceDirAction : public IBotAIAction {
public:
    explicit CalculateCoherenceDirAction(IStateMachineBotHandler& handler);
    void Run() override;
    WeightedDirection GetCoherenceDir();

private:
    IStateMachineBotHandler& _handler;
    IDrivenCar& _car;
};

}  // namespace torvane
