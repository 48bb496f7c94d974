/*
 * Hands out tasks that end either with their own source or with the owner's CancelAll, by keeping
 * a copy of each source in a list.
 */
#include "app/OwnedWaits.h"

#include <chrono>

#include "foundation/tasks/TaskScheduler.h"

namespace torvane::app {

Task<void> OwnedWaits::Wait(double seconds) {
    TaskCompletionSource<void> wait;
    auto task = Pending(wait);
    // The continuation holds the source and not this object, so a delay that ends after the owner
    // has gone touches nothing of it; on a wait already cancelled, TrySetResult has no effect.
    TaskScheduler::Main().Delay(std::chrono::duration<double>(seconds)).ContinueWith([wait](const Task<void>&) mutable {
        wait.TrySetResult();
    });
    return task;
}

Task<void> OwnedWaits::Pending(TaskCompletionSource<void> wait) {
    // Finished waits are dropped here, so the list does not grow with every wait made.
    std::erase_if(_pending, [](const TaskCompletionSource<void>& pending) { return pending.GetTask().IsCompleted(); });
    _pending.push_back(wait);
    return wait.GetTask();
}

void OwnedWaits::CancelAll() {
    // Cancelling can resume a routine that asks for a new wait, which must not change the vector
    // being walked.
    auto waits = std::move(_pending);
    _pending.clear();
    for (auto& wait : waits) wait.TrySetCanceled();
}

}  // namespace torvane::app
