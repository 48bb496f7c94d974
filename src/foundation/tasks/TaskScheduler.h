#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>

#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"

namespace torvane {

// The delays of the main loop. Tick() runs once per frame (for Main(), the object made by
// MainThreadDispatcher::Attach calls it; tests call it themselves); a delay completes
// on the first tick at which its span has elapsed on the scheduler's clock, so the
// code after it resumes on the main thread. Delays run on real (unscaled) time.
class TaskScheduler {
public:
    // Monotonic seconds; injectable so that tests decide when time passes.
    using Clock = std::function<double()>;
    using Span = std::chrono::duration<double>;

    static double SteadySeconds();

    explicit TaskScheduler(Clock clock = SteadySeconds);
    // Pending delays are cancelled: nothing waits on a scheduler that no longer ticks.
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // The scheduler of the main loop, which GetTask and `co_await span` use. It lives
    // for the whole run.
    static TaskScheduler& Main();

    // Set before any delay is pending: deadlines are read on the clock that made them.
    void SetClock(Clock clock);
    double Now() const { return _clock(); }

    // A span of zero gives a completed task; a negative span is a programming error.
    Task<void> Delay(Span span);

    // Completes every delay that is due, earliest deadline first (equal deadlines in
    // the order they were made). Delays made while it runs wait for a later tick.
    void Tick();

    std::size_t PendingCount() const { return _pending.size(); }

private:
    Clock _clock;
    std::multimap<double, TaskCompletionSource<void>> _pending;
};

}  // namespace torvane
