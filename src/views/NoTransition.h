#pragma once

#include "views/IStateTransition.h"

namespace torvane::views {

// A transition that is over at once.
class NoTransition final : public IStateTransition {
public:
    Task<void> StartTransition(float) override { return Task<void>::CompletedTask(); }
    Task<void> EndTransition(float) override { return Task<void>::CompletedTask(); }
};

}  // namespace torvane::views
