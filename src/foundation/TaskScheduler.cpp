/*
 * Completes delays by polling a clock: Delay files a completion source under its deadline, and
 * Tick finishes those that are due, earliest first. A positive delay therefore completes only when
 * Tick runs, while a zero one is complete at once.
 */
#include "foundation/TaskScheduler.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace torvane {

double TaskScheduler::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TaskScheduler::TaskScheduler(Clock clock) : clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {}

TaskScheduler::~TaskScheduler() {
    // Emptied before cancelling, so a continuation that reaches pending_ cannot disturb this loop.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [deadline, source] : pending) source.TrySetCanceled();
}

TaskScheduler& TaskScheduler::Main() {
    static auto* scheduler = new TaskScheduler();
    return *scheduler;
}

// Deadlines already pending keep their values and are compared with the new clock's time.
void TaskScheduler::SetClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(SteadySeconds); }

Task<void> TaskScheduler::Delay(Span span) {
    if (span < Span::zero()) throw std::out_of_range("A delay cannot be negative.");
    if (span == Span::zero()) return Task<void>::CompletedTask();
    TaskCompletionSource<void> source;
    pending_.emplace(Now() + span.count(), source);
    return source.GetTask();
}

void TaskScheduler::Tick() {
    const double now = Now();
    std::vector<TaskCompletionSource<void>> due;
    // Includes a deadline equal to now: at 5.0, entries for 4.5 and 5.0 are due and 5.1 waits.
    auto end = pending_.upper_bound(now);
    for (auto it = pending_.begin(); it != end; ++it) due.push_back(std::move(it->second));
    // Due entries leave before any completes, so a continuation may call Delay.
    pending_.erase(pending_.begin(), end);
    for (auto& source : due) source.TrySetResult();
}

namespace detail {

Task<void> DelayOnMainLoop(std::chrono::duration<double> span) { return TaskScheduler::Main().Delay(span); }

}  // namespace detail

}  // namespace torvane
