#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "foundation/tasks/Task.h"

namespace torvane {

// The producer side of a task: whoever holds it decides the task's outcome, once.
// Copies share the task. Main thread only, like the task itself.
template <typename T>
class TaskCompletionSource {
public:
    using Value = typename detail::TaskValue<T>::Type;

    TaskCompletionSource() : _state(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(_state); }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        return _state->TrySucceed(std::move(value));
    }
    template <typename U = T>
        requires std::is_void_v<U>
    bool TrySetResult() {
        return _state->TrySucceed({});
    }
    bool TrySetException(std::exception_ptr exception) { return _state->TryFault(std::move(exception)); }
    bool TrySetCanceled() { return _state->TryCancel(); }

    // The Set forms treat a second outcome as a programming error.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U value) {
        Check(TrySetResult(std::move(value)));
    }
    template <typename U = T>
        requires std::is_void_v<U>
    void SetResult() {
        Check(TrySetResult());
    }
    void SetException(std::exception_ptr exception) { Check(TrySetException(std::move(exception))); }
    void SetCanceled() { Check(TrySetCanceled()); }

private:
    static void Check(bool transitioned) {
        if (!transitioned) {
            throw std::logic_error("An attempt was made to transition a task to a final state when it had already completed.");
        }
    }

    std::shared_ptr<detail::TaskState<T>> _state;
};

}  // namespace torvane
