#pragma once

#include <span>

#include "driving/bots/IBotAIStateMachine.h"

namespace torvane {

class IBotAIAction;
class IBotAITransition;
class IStateMachineBotHandler;

// A state of a bot's AI: the actions it runs each step, those run on entering and leaving it,
// and the transitions out of it. Any list may be empty.
class IBotAIState {
public:
    virtual ~IBotAIState() = default;
    virtual IBotAIStateMachine::State Name() const = 0;
    virtual void Initialize(IBotAIStateMachine& machine, IStateMachineBotHandler& handler) = 0;
    virtual std::span<IBotAIAction* const> GetActions() = 0;
    virtual std::span<IBotAIAction* const> GetEntryActions() = 0;
    virtual std::span<IBotAIAction* const> GetExitActions() = 0;
    virtual std::span<IBotAITransition* const> GetTransitions() = 0;
};

}  // namespace torvane
