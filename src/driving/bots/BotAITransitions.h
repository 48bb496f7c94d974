#pragma once

#include <memory>

#include "driving/bots/IBotAIStateMachine.h"
#include "driving/bots/IBotAITransition.h"

namespace torvane {

class IStateMachineBotHandler;

// Whether the car is inside a curve of its centre line: the first curve marker ahead is a
// Middle or Last marker.
bool IsInsideCurve(IStateMachineBotHandler& handler);

// A transition without actions to a state of the machine's table.
class BotAITransitionBase : public IBotAITransition {
public:
    BotAITransitionBase(IBotAIStateMachine& machine, IBotAIStateMachine::State target);
    IBotAIState* GetTargetState() override { return _target; }
    std::span<IBotAIAction* const> GetActions() override { return {}; }

private:
    IBotAIState* _target;
};

// Entry to Overtake, always.
class BotAIEntryTransition : public BotAITransitionBase {
public:
    explicit BotAIEntryTransition(IBotAIStateMachine& machine) : BotAITransitionBase(machine, IBotAIStateMachine::State::Overtake) {}
    bool IsTriggered() override { return true; }
};

// Overtake to Turning, on entering a curve.
class BotAIStopOvertakeTransition : public BotAITransitionBase {
public:
    BotAIStopOvertakeTransition(IBotAIStateMachine& machine, IStateMachineBotHandler& handler)
        : BotAITransitionBase(machine, IBotAIStateMachine::State::Turning), _handler(handler) {}
    bool IsTriggered() override { return IsInsideCurve(_handler); }

private:
    IStateMachineBotHandler& _handler;
};

// Turning to Overtake, on leaving a curve.
class BotAITryOvertakeTransition : public BotAITransitionBase {
public:
    BotAITryOvertakeTransition(IBotAIStateMachine& machine, IStateMachineBotHandler& handler)
        : BotAITransitionBase(machine, IBotAIStateMachine::State::Overtake), _handler(handler) {}
    bool IsTriggered() override { return !IsInsideCurve(_handler); }

private:
    IStateMachineBotHandler& _handler;
};

// Never triggered; its target is a state of its own that does nothing.
class NullBotAITransition final : public IBotAITransition {
public:
    NullBotAITransition();
    ~NullBotAITransition() override;
    bool IsTriggered() override { return false; }
    IBotAIState* GetTargetState() override { return _target.get(); }
    std::span<IBotAIAction* const> GetActions() override { return {}; }

private:
    std::unique_ptr<IBotAIState> _target;
};

}  // namespace torvane
