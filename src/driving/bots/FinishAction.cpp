/*
 * Closes a step: scales thrust and brake in place, sends them, then zeroes the heading so the next
 * sum starts afresh.
 */
#include "driving/bots/FinishAction.h"

#include "driving/bots/BotBehaviourConfig.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

void FinishAction::Run() {
    _handler.SetThrust(_handler.Thrust() * _handler.CurrentMaxThrust());
    _handler.SetBrakeIntensity(_handler.BrakeIntensity() * _handler.BehaviourConfig().maxBreak);
    _handler.SetCarInputExternal();
    _handler.SetTargetDirection(Vector2::Zero());
}

}  // namespace torvane
