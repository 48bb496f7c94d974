#pragma once

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/core/TimeSpan.h"

namespace torvane {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// What awaiting or reading a cancelled task throws. Escaping a coroutine or a
// continuation, it cancels that task instead of faulting it.
class TaskCanceledException : public std::runtime_error {
public:
    TaskCanceledException() : std::runtime_error("A task was canceled.") {}
};

template <typename T = void>
class Task;
template <typename T = void>
class TaskCompletionSource;

namespace detail {

template <typename T>
struct TaskValue {
    using Type = T;
};
template <>
struct TaskValue<void> {
    using Type = std::monostate;
};

// The shared outcome of one task. Tasks live on the main thread only: completion runs
// the continuations at once, in the order they were added.
template <typename T>
class TaskState : public std::enable_shared_from_this<TaskState<T>> {
public:
    using Value = typename TaskValue<T>::Type;

    TaskStatus Status() const { return _status; }
    bool IsCompleted() const { return _status != TaskStatus::Pending; }
    const std::exception_ptr& Exception() const { return _exception; }

    const Value& Result() const {
        switch (_status) {
            case TaskStatus::Succeeded: return *_value;
            case TaskStatus::Faulted: std::rethrow_exception(_exception);
            case TaskStatus::Canceled: throw TaskCanceledException();
            case TaskStatus::Pending: break;
        }
        throw std::logic_error("The task has not completed yet.");
    }

    bool TrySucceed(Value value) {
        if (IsCompleted()) return false;
        _value.emplace(std::move(value));
        return Finish(TaskStatus::Succeeded);
    }
    bool TryFault(std::exception_ptr exception) {
        if (IsCompleted()) return false;
        _exception = std::move(exception);
        return Finish(TaskStatus::Faulted);
    }
    bool TryCancel() {
        if (IsCompleted()) return false;
        return Finish(TaskStatus::Canceled);
    }
    // Faults with the exception, or cancels when it is a TaskCanceledException.
    bool TryFail(std::exception_ptr exception) {
        try {
            std::rethrow_exception(exception);
        } catch (const TaskCanceledException&) {
            return TryCancel();
        } catch (...) {
            return TryFault(std::move(exception));
        }
    }

    // Runs the continuation at once when the task has already completed.
    void AddContinuation(std::function<void()> continuation) {
        if (IsCompleted()) {
            continuation();
            return;
        }
        _continuations.push_back(std::move(continuation));
    }

private:
    bool Finish(TaskStatus status) {
        _status = status;
        // Keep this state alive while its continuations run, whoever held it.
        auto self = this->shared_from_this();
        auto continuations = std::move(_continuations);
        _continuations.clear();
        for (auto& continuation : continuations) continuation();
        return true;
    }

    TaskStatus _status = TaskStatus::Pending;
    std::optional<Value> _value;
    std::exception_ptr _exception;
    std::vector<std::function<void()>> _continuations;
};

// Runs body and settles the state with its value, its exception or its cancellation.
template <typename T, typename Body>
void Settle(TaskState<T>& state, Body&& body) {
    try {
        if constexpr (std::is_void_v<T>) {
            body();
            state.TrySucceed({});
        } else {
            state.TrySucceed(body());
        }
    } catch (...) {
        state.TryFail(std::current_exception());
    }
}

inline std::chrono::duration<double> ToSeconds(TimeSpan span) { return std::chrono::duration<double>(span.TotalSeconds()); }

// The main loop's delay, defined with the scheduler so that tasks need not know it.
Task<void> DelayOnMainLoop(std::chrono::duration<double> span);

template <typename T>
inline constexpr bool IsDuration = false;
template <typename Rep, typename Period>
inline constexpr bool IsDuration<std::chrono::duration<Rep, Period>> = true;

template <typename T>
class PromiseBase {
public:
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::optional<typename TaskValue<T>::Type> value;

    void return_value(T result) { value.emplace(std::move(result)); }
};
template <>
class PromiseBase<void> {
public:
    std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
    std::optional<std::monostate> value;

    void return_void() { value.emplace(); }
};

}  // namespace detail

// A single-threaded task: the eventual value, failure or cancellation of some work.
// Copies share one outcome. A coroutine that returns Task<T> runs at once until its
// first suspension; `co_await` on a task resumes when it completes, and `co_await`
// on a TimeSpan or a std::chrono duration waits that long on the main loop.
template <typename T>
class Task {
public:
    using Value = typename detail::TaskValue<T>::Type;

    class promise_type : public detail::PromiseBase<T> {
    public:
        Task get_return_object() { return Task(this->state); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept { return FinalAwaiter{}; }
        void unhandled_exception() { exception = std::current_exception(); }

        template <typename Awaitable>
            requires(!detail::IsDuration<std::remove_cvref_t<Awaitable>> && !std::is_same_v<std::remove_cvref_t<Awaitable>, TimeSpan>)
        Awaitable&& await_transform(Awaitable&& awaitable) noexcept {
            return std::forward<Awaitable>(awaitable);
        }
        template <typename Rep, typename Period>
        Task<void> await_transform(std::chrono::duration<Rep, Period> span) {
            return detail::DelayOnMainLoop(span);
        }
        Task<void> await_transform(TimeSpan span) { return detail::DelayOnMainLoop(detail::ToSeconds(span)); }

        std::exception_ptr exception;

    private:
        // The frame goes first, then the task completes: continuations never run on a
        // frame that is about to vanish.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> handle) noexcept {
                auto& promise = handle.promise();
                auto state = std::move(promise.state);
                auto exception = std::move(promise.exception);
                auto value = std::move(promise.value);
                handle.destroy();
                if (exception) {
                    state->TryFail(std::move(exception));
                } else {
                    state->TrySucceed(std::move(*value));
                }
            }
            void await_resume() noexcept {}
        };
    };

    static Task FromResult(Value value)
        requires(!std::is_void_v<T>)
    {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySucceed(std::move(value));
        return Task(std::move(state));
    }
    static Task CompletedTask()
        requires std::is_void_v<T>
    {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySucceed({});
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr exception) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TryFault(std::move(exception));
        return Task(std::move(state));
    }
    static Task FromCanceled() {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TryCancel();
        return Task(std::move(state));
    }

    TaskStatus Status() const { return _state->Status(); }
    bool IsCompleted() const { return _state->IsCompleted(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // The failure of a faulted task; null otherwise.
    std::exception_ptr Exception() const { return _state->Exception(); }

    // Throws the failure of a faulted task, TaskCanceledException for a cancelled one,
    // and std::logic_error while the task is pending.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    const U& Result() const {
        return _state->Result();
    }
    // The same checks for a task without a result.
    void ThrowIfNotSucceeded() const { _state->Result(); }

    // Runs continuation(task) once this task completes (at once if it has) and gives a
    // task of its return value; what it throws fails that task.
    template <typename Continuation>
    auto ContinueWith(Continuation continuation) const {
        using Next = std::invoke_result_t<Continuation&, const Task&>;
        auto next = std::make_shared<detail::TaskState<Next>>();
        // The raw pointer avoids a cycle: a state outlives the continuations it runs.
        auto* antecedent = _state.get();
        _state->AddContinuation([antecedent, next, continuation = std::move(continuation)]() mutable {
            const Task task(antecedent->shared_from_this());
            detail::Settle(*next, [&]() -> Next { return continuation(task); });
        });
        return Task<Next>(std::move(next));
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}
        bool await_ready() const noexcept { return _state->IsCompleted(); }
        void await_suspend(std::coroutine_handle<> handle) {
            _state->AddContinuation([handle] { handle.resume(); });
        }
        T await_resume() const {
            if constexpr (std::is_void_v<T>) {
                _state->Result();
            } else {
                return _state->Result();
            }
        }

    private:
        std::shared_ptr<detail::TaskState<T>> _state;
    };
    Awaiter operator co_await() const { return Awaiter(_state); }

private:
    template <typename>
    friend class Task;
    friend class TaskCompletionSource<T>;

    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    std::shared_ptr<detail::TaskState<T>> _state;
};

}  // namespace torvane
