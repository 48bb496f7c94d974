#pragma once

#include <vector>

#include "driving/bots/IBotAIStateMachine.h"

namespace torvane {

class IStateMachineBotHandler;

// Entry, Overtake and Turning, switched by whether the car is inside a curve. It owns its
// states; the step on which the state changes runs only the exit, transition and entry actions.
class BotAIStateMachine : public IBotAIStateMachine {
public:
    explicit BotAIStateMachine(IStateMachineBotHandler& handler);
    ~BotAIStateMachine() override;

    State CurrentState() const override;
    std::span<IBotAIAction* const> Update() override;
    const StateTable& States() const override { return _states; }
    void PrefetchStepState() const override;

private:
    StateTable _states;
    IBotAIState* _current = nullptr;
    // The actions of a changing step, reused.
    std::vector<IBotAIAction*> _changeActions;
};

}  // namespace torvane
