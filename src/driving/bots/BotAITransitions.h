#pragma once

#include <memory>

#include "driving/bots/IBotAIStateMachine.h"
#include "driving/bots/IBotAITransition.h"
#include "simulation/track/RaceLineTracker.h"

namespace torvane {

class IStateMachineBotHandler;

// Whether the car is inside a curve of its centre line: the first curve marker ahead is a
// Middle or Last marker. The answer is kept for the segment the car is on: it depends only on
// the line and the segment's start, and finding the marker walks the line up to it.
class CurveSide {
public:
    bool IsInsideCurve(IStateMachineBotHandler& handler);

private:
    const RaceLineTracker* _tracker = nullptr;
    const RaceLineTracker::Points* _points = nullptr;
    int _start = -1;
    bool _inside = false;
};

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
    bool IsTriggered() override { return _curveSide.IsInsideCurve(_handler); }

private:
    IStateMachineBotHandler& _handler;
    CurveSide _curveSide;
};

// Turning to Overtake, on leaving a curve.
class BotAITryOvertakeTransition : public BotAITransitionBase {
public:
    BotAITryOvertakeTransition(IBotAIStateMachine& machine, IStateMachineBotHandler& handler)
        : BotAITransitionBase(machine, IBotAIStateMachine::State::Overtake), _handler(handler) {}
    bool IsTriggered() override { return !_curveSide.IsInsideCurve(_handler); }

private:
    IStateMachineBotHandler& _handler;
    CurveSide _curveSide;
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
