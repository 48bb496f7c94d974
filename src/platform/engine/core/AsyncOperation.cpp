/*
 * Tells handlers and waiting routines that an operation has ended. Handlers are run by Complete
 * itself, whereas a routine is suspended on a predicate that reads the done flag.
 */
#include "platform/engine/core/AsyncOperation.h"

#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/RoutineScheduler.h"

namespace torvane::platform::engine {

void AsyncOperation::OnCompleted(std::function<void()> handler) {
    if (!handler) {
        return;
    }
    if (_done) {
        detail::Guarded(handler);
        return;
    }
    _handlers.push_back(std::move(handler));
}

void AsyncOperation::Awaiter::await_suspend(Routine::Handle waiting) const {
    detail::WaitState wait;
    wait.kind = detail::WaitKind::Until;
    // Holds a pointer into the operation, which must therefore outlive the wait.
    wait.predicate = [done = &operation->_done] { return *done; };
    detail::Suspend(waiting.promise().task, waiting, std::move(wait));
}

void AsyncOperation::Complete(bool succeeded) {
    if (_done) {
        return;
    }
    // Set before the handlers run, so one that registers another has it run at once, and a nested
    // Complete returns.
    _done = true;
    _failed = !succeeded;
    auto handlers = std::move(_handlers);
    _handlers.clear();
    for (auto& handler : handlers) {
        detail::Guarded(handler);
    }
}

}  // namespace torvane::platform::engine
