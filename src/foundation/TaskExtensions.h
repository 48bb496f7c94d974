#pragma once

#include <concepts>
#include <memory>

#include "foundation/CancellationToken.h"
#include "foundation/Task.h"
#include "foundation/TaskCompletionSource.h"
#include "foundation/TaskScheduler.h"

namespace torvane {

// Bridges between tasks, time spans and cancellation tokens.
class TaskExtensions {
public:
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
    static Task<void> AsCancelable(Task<void> task, CancellationToken token) {
        return Race(std::move(task), std::move(token));
    }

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
