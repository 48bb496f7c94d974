#pragma once

#include "driving/bots/IBotAIAction.h"

namespace torvane {

class BrakeAssist;
class IStateMachineBotHandler;

// Speed target: the brake assist's throttle fraction with no brake, or its brake with no thrust.
class BrakeAssistAction : public IBotAIAction {
public:
    explicit BrakeAssistAction(IStateMachineBotHandler& handler);
    void Run() override;

private:
    IStateMachineBotHandler& _stateMachineBotHandler;
    BrakeAssist& _brakeAssist;
};

}  // namespace torvane
