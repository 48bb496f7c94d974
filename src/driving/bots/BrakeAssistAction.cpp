/*
 * Splits the brake assist's signed result into thrust and brake, overwriting both on each run.
 */
#include "driving/bots/BrakeAssistAction.h"

#include "driving/assists/BrakeAssist.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

BrakeAssistAction::BrakeAssistAction(IStateMachineBotHandler& handler)
    : _stateMachineBotHandler(handler), _brakeAssist(handler.GetBrakeAssist()) {}

void BrakeAssistAction::Run() {
    const float x = _brakeAssist.Apply(0.0f, _stateMachineBotHandler.LastLap());
    // A result of 0.6 gives thrust 0.6 and brake 0; -0.4 gives thrust 0 and brake 0.4.
    _stateMachineBotHandler.SetThrust(MathHelpers::Clamp(x, 0.0f, 1.0f));
    _stateMachineBotHandler.SetBrakeIntensity(-MathHelpers::Clamp(x, -1.0f, 0.0f));
}

}  // namespace torvane
