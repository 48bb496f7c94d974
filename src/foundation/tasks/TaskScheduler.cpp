/*
 * Keeps delays as completion sources in a map sorted by deadline. Delay adds one and hands out its
 * task; Tick takes out those that are due and completes them. Without Tick calls a delay stays
 * pending until the destructor cancels it.
 */
#include "foundation/tasks/TaskScheduler.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace torvane {

double TaskScheduler::SteadySeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

TaskScheduler::TaskScheduler(Clock clock) : _clock(clock ? std::move(clock) : Clock(SteadySeconds)) {}

TaskScheduler::~TaskScheduler() {
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [deadline, source] : pending) source.TrySetCanceled();
}

TaskScheduler& TaskScheduler::Main() {
    static auto* scheduler = new TaskScheduler();
    return *scheduler;
}

void TaskScheduler::SetClock(Clock clock) { _clock = clock ? std::move(clock) : Clock(SteadySeconds); }

Task<void> TaskScheduler::Delay(Span span) {
    if (span < Span::zero()) throw std::out_of_range("A delay cannot be negative.");
    if (span == Span::zero()) return Task<void>::CompletedTask();
    TaskCompletionSource<void> source;
    _pending.emplace(Now() + span.count(), source);
    return source.GetTask();
}

void TaskScheduler::Tick() {
    const double now = Now();
    std::vector<TaskCompletionSource<void>> due;
    // A deadline equal to now is due: a 2 second delay made at 10 completes on the first tick that
    // reads 12 or more.
    auto end = _pending.upper_bound(now);
    for (auto it = _pending.begin(); it != end; ++it) due.push_back(std::move(it->second));
    // Due entries leave the map before any of them completes, so a Delay call made during
    // completion cannot disturb the loop.
    _pending.erase(_pending.begin(), end);
    for (auto& source : due) source.TrySetResult();
}

namespace detail {

Task<void> DelayOnMainLoop(std::chrono::duration<double> span) { return TaskScheduler::Main().Delay(span); }

}  // namespace detail

}  // namespace torvane
