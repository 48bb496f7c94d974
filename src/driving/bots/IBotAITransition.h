/*
 * Pairs a trigger test with the state to move to and the actions that go with it.
 */
#pragma once

#include <span>

namespace torvane {

class IBotAIAction;
class IBotAIState;

class IBotAITransition {
public:
    virtual ~IBotAITransition() = default;
    virtual bool IsTriggered() = 0;
    virtual IBotAIState* GetTargetState() = 0;
    virtual std::span<IBotAIAction* const> GetActions() = 0;
};

}  // namespace torvane
