#pragma once

#include <memory>
#include <vector>

#include "driving/bots/IBotAIAction.h"
#include "driving/bots/IBotAIState.h"
#include "driving/bots/IBotAITransition.h"

namespace torvane {

// What every state has: its own action and transition objects, owned, with plain lists of
// them for the state machine. Entry and exit lists stay empty in every state of the game.
class BotAIStateBase : public IBotAIState {
public:
    std::span<IBotAIAction* const> GetActions() override { return _actionList; }
    std::span<IBotAIAction* const> GetEntryActions() override { return {}; }
    std::span<IBotAIAction* const> GetExitActions() override { return {}; }
    std::span<IBotAITransition* const> GetTransitions() override { return _transitionList; }

protected:
    void AddAction(std::unique_ptr<IBotAIAction> action);
    void AddTransition(std::unique_ptr<IBotAITransition> transition);

private:
    std::vector<std::unique_ptr<IBotAIAction>> _actions;
    std::vector<IBotAIAction*> _actionList;
    std::vector<std::unique_ptr<IBotAITransition>> _transitions;
    std::vector<IBotAITransition*> _transitionList;
};

// The first state: no actions, straight on to Overtake.
class BotAIEntryState : public BotAIStateBase {
public:
    IBotAIStateMachine::State Name() const override { return IBotAIStateMachine::State::Entry; }
    void Initialize(IBotAIStateMachine& machine, IStateMachineBotHandler& handler) override;
};

// The driving states share their seven actions; they differ in how hard cars push each other
// apart and in their way out.
class BotAIDrivingState : public BotAIStateBase {
protected:
    void AddDrivingActions(IStateMachineBotHandler& handler, float collisionAvoidForce);
};

// Outside curves.
class BotAIOvertakeState : public BotAIDrivingState {
public:
    static constexpr float CollisionAvoidForce = 4.0f;

    IBotAIStateMachine::State Name() const override { return IBotAIStateMachine::State::Overtake; }
    void Initialize(IBotAIStateMachine& machine, IStateMachineBotHandler& handler) override;
};

// Inside curves.
class BotAITurningState : public BotAIDrivingState {
public:
    static constexpr float CollisionAvoidForce = 2.8f;

    IBotAIStateMachine::State Name() const override { return IBotAIStateMachine::State::Turning; }
    void Initialize(IBotAIStateMachine& machine, IStateMachineBotHandler& handler) override;
};

// Does nothing and goes nowhere.
class NullBotAIState final : public IBotAIState {
public:
    IBotAIStateMachine::State Name() const override { return IBotAIStateMachine::State::Null; }
    void Initialize(IBotAIStateMachine&, IStateMachineBotHandler&) override {}
    std::span<IBotAIAction* const> GetActions() override { return {}; }
    std::span<IBotAIAction* const> GetEntryActions() override { return {}; }
    std::span<IBotAIAction* const> GetExitActions() override { return {}; }
    std::span<IBotAITransition* const> GetTransitions() override { return {}; }
};

}  // namespace torvane
