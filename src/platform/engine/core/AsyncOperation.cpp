#include "platform/engine/core/AsyncOperation.h"

#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/RoutineScheduler.h"

namespace torvane::platform::engine {

void AsyncOperation::OnCompleted(std::function<void()> handler) {
    if (!handler) {
        return;
    }
    if (done_) {
        detail::Guarded(handler);
        return;
    }
    handlers_.push_back(std::move(handler));
}

void AsyncOperation::Awaiter::await_suspend(Routine::Handle waiting) const {
    detail::WaitState wait;
    wait.kind = detail::WaitKind::Until;
    wait.predicate = [done = &operation->done_] { return *done; };
    detail::Suspend(waiting.promise().task, waiting, std::move(wait));
}

void AsyncOperation::Complete(bool succeeded) {
    if (done_) {
        return;
    }
    done_ = true;
    failed_ = !succeeded;
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& handler : handlers) {
        detail::Guarded(handler);
    }
}

}  // namespace torvane::platform::engine
