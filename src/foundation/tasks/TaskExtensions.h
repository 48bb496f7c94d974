#pragma once

#include <concepts>
#include <exception>
#include <memory>

#include "foundation/tasks/CancellationToken.h"
#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/tasks/TaskScheduler.h"
#include "platform/engine/core/Routine.h"

namespace torvane {

// Bridges between tasks, time spans, cancellation tokens and the engine's routines.
class TaskExtensions {
public:
    // A routine that waits frame by frame for the task and ends once it has completed; a
    // failed task's exception is rethrown in the routine (which the engine logs), while a
    // cancelled one simply ends it.
    static platform::engine::Routine AsIEnumerator(Task<void> task) {
        while (!task.IsCompleted()) co_await platform::engine::NextFrame();
        if (task.IsFaulted()) std::rethrow_exception(task.Exception());
    }
    // The same for a task with a result, which it reads once at the end (so a cancelled task
    // fails too) and holds for one more frame, as yielding it does.
    template <typename T>
    static platform::engine::Routine AsIEnumerator(Task<T> task) {
        while (!task.IsCompleted()) co_await platform::engine::NextFrame();
        static_cast<void>(task.Result());
        co_await platform::engine::NextFrame();
    }

    // A delay of that span on the main loop.
    static Task<void> GetTask(TimeSpan span) { return TaskScheduler::Main().Delay(detail::ToSeconds(span)); }
    static Task<void> GetTask(TaskScheduler::Span span) { return TaskScheduler::Main().Delay(span); }

    // Completes when the task or the cancellation comes first. When the task is first its
    // outcome passes on (its result, failure or cancellation); when the cancellation is
    // first the result is T's default value and there is no error. A task that has
    // already completed wins over a token that is already cancelled.
    template <std::default_initializable T>
    static Task<T> AsCancelable(Task<T> task, CancellationToken token) {
        return Race(std::move(task), std::move(token));
    }
    // The same without a result: the cancellation completes it successfully, while the
    // task's own failure or cancellation still passes on.
    static Task<void> AsCancelable(Task<void> task, CancellationToken token) { return Race(std::move(task), std::move(token)); }

private:
    template <typename T>
    static Task<T> Race(Task<T> task, CancellationToken token) {
        if (task.IsCompleted() || !token.CanBeCanceled()) return task;
        TaskCompletionSource<T> result;
        if (token.IsCancellationRequested()) {
            SetDefault(result);
            return result.GetTask();
        }
        auto registration = std::make_shared<CancellationRegistration>();
        *registration = token.Register([result]() mutable { SetDefault(result); });
        task.ContinueWith([result, registration](const Task<T>& finished) mutable {
            registration->Dispose();
            PassOn(finished, result);
        });
        return result.GetTask();
    }

    template <typename T>
    static void SetDefault(TaskCompletionSource<T>& result) {
        if constexpr (std::is_void_v<T>) {
            result.TrySetResult();
        } else {
            result.TrySetResult(T{});
        }
    }

    template <typename T>
    static void PassOn(const Task<T>& finished, TaskCompletionSource<T>& result) {
        switch (finished.Status()) {
            case TaskStatus::Succeeded:
                if constexpr (std::is_void_v<T>) {
                    result.TrySetResult();
                } else {
                    result.TrySetResult(finished.Result());
                }
                break;
            case TaskStatus::Faulted: result.TrySetException(finished.Exception()); break;
            case TaskStatus::Canceled: result.TrySetCanceled(); break;
            case TaskStatus::Pending: break;
        }
    }
};

}  // namespace torvane
