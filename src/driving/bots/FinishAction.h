#pragma once

#include "driving/bots/IBotAIAction.h"

namespace torvane {

class IStateMachineBotHandler;

// Scales thrust and brake by the bot's limits, hands the input to the car and clears the heading.
class FinishAction : public IBotAIAction {
public:
    explicit FinishAction(IStateMachineBotHandler& handler) : _handler(handler) {}
    void Run() override;

private:
    IStateMachineBotHandler& _handler;
};

}  // namespace torvane
