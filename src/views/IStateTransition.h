#pragma once

#include "foundation/tasks/Task.h"

namespace torvane::views {

// What hides a change of state: each half completes its task when it is over.
class IStateTransition {
public:
    virtual ~IStateTransition() = default;
    virtual Task<void> StartTransition(float duration) = 0;
    virtual Task<void> EndTransition(float duration) = 0;
};

}  // namespace torvane::views
