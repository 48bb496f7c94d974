#pragma once

#include <vector>

#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"

namespace torvane::app {

// The waits of one owner's routines. The owner calls CancelAll when it goes, while everything
// the routines hold is still there: each routine still waiting resumes with a cancellation and
// ends, so that none outlives its owner or stays suspended for good. Main thread only.
class OwnedWaits {
public:
    OwnedWaits() = default;
    OwnedWaits(const OwnedWaits&) = delete;
    OwnedWaits& operator=(const OwnedWaits&) = delete;

    // Completes after that many seconds of the main loop.
    Task<void> Wait(double seconds);
    // Completes with the source, or is cancelled with the owner.
    Task<void> Pending(TaskCompletionSource<void> wait);
    void CancelAll();

private:
    std::vector<TaskCompletionSource<void>> _pending;
};

}  // namespace torvane::app
