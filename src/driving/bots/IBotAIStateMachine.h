#pragma once

#include <map>
#include <memory>
#include <span>

namespace torvane {

class IBotAIAction;
class IBotAIState;

class IBotAIStateMachine {
public:
    enum class State { Null = 0, Entry = 1, Overtake = 2, Turning = 3 };
    using StateTable = std::map<State, std::unique_ptr<IBotAIState>>;

    virtual ~IBotAIStateMachine() = default;
    virtual State CurrentState() const = 0;
    // The actions to run this step; the span stays valid until the next call.
    virtual std::span<IBotAIAction* const> Update() = 0;
    virtual const StateTable& States() const = 0;
    // Asks for what the next Update and its actions read; only a hint.
    virtual void PrefetchStepState() const {}
};

}  // namespace torvane
