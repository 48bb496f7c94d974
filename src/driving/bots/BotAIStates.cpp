/*
 * Fills the bot's states with the actions they run and the transitions that lead out of them. Each
 * Initialize creates the objects and gives them to the state, which owns them and exposes them as
 * plain pointer lists. A transition looks up its target in the machine's state table while it is
 * being constructed, so the target states must be in that table before Initialize is called.
 */
#include "driving/bots/BotAIStates.h"

#include "driving/bots/BotAITransitions.h"
#include "driving/bots/BrakeAssistAction.h"
#include "driving/bots/CalculateCoherenceDirAction.h"
#include "driving/bots/CalculateCollisionAvoidDirAction.h"
#include "driving/bots/CalculateSteeringAngle.h"
#include "driving/bots/CalculateWallsAvoidDirAction.h"
#include "driving/bots/DecideReverseAction.h"
#include "driving/bots/FinishAction.h"

namespace torvane {

// The plain pointer is taken first because the move empties the unique_ptr. It stays valid when
// _actions grows, since only the owning pointers are relocated.
void BotAIStateBase::AddAction(std::unique_ptr<IBotAIAction> action) {
    _actionList.push_back(action.get());
    _actions.push_back(std::move(action));
}

void BotAIStateBase::AddTransition(std::unique_ptr<IBotAITransition> transition) {
    _transitionList.push_back(transition.get());
    _transitions.push_back(std::move(transition));
}

void BotAIEntryState::Initialize(IBotAIStateMachine& machine, IStateMachineBotHandler&) {
    AddTransition(std::make_unique<BotAIEntryTransition>(machine));
}

// The list order matters: collision avoidance may replace the brake that brake assist sets, and
// the three direction actions must add their pulls before CalculateSteeringAngle reads the sum.
void BotAIDrivingState::AddDrivingActions(IStateMachineBotHandler& handler, float collisionAvoidForce) {
    AddAction(std::make_unique<BrakeAssistAction>(handler));
    AddAction(std::make_unique<CalculateCoherenceDirAction>(handler));
    AddAction(std::make_unique<CalculateCollisionAvoidDirAction>(handler, collisionAvoidForce));
    AddAction(std::make_unique<CalculateWallsAvoidDirAction>(handler));
    AddAction(std::make_unique<CalculateSteeringAngle>(handler));
    AddAction(std::make_unique<DecideReverseAction>(handler));
    AddAction(std::make_unique<FinishAction>(handler));
}

void BotAIOvertakeState::Initialize(IBotAIStateMachine& machine, IStateMachineBotHandler& handler) {
    AddDrivingActions(handler, CollisionAvoidForce);
    AddTransition(std::make_unique<BotAIStopOvertakeTransition>(machine, handler));
}

void BotAITurningState::Initialize(IBotAIStateMachine& machine, IStateMachineBotHandler& handler) {
    AddDrivingActions(handler, CollisionAvoidForce);
    AddTransition(std::make_unique<BotAITryOvertakeTransition>(machine, handler));
}

}  // namespace torvane
