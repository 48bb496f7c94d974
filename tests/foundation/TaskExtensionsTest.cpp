/*
 * Checks that AsCancelable ends a wait at whichever comes first, the task's own end or the token's
 * cancellation. A cancelled wait counts as success with an empty result, not as a cancelled task.
 * One table of races runs through RunRace for both void and valued tasks; the remaining tests
 * cover a token cancelled beforehand and a timed delay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/TaskExtensions.h"

namespace torvane {
namespace {

std::exception_ptr Failure() { return std::make_exception_ptr(std::runtime_error("search failed")); }

// Which of the two comes first, and how the task ends.
enum class First { Task, Token };

struct Race {
    First first;
    TaskStatus taskOutcome;
    TaskStatus expected;
};

// Once the token wins, the wait ends as Succeeded whatever the task does next: a later fault or
// cancel of the source no longer reaches the waiter.
const Race Races[] = {
    {First::Task, TaskStatus::Succeeded, TaskStatus::Succeeded},
    {First::Task, TaskStatus::Faulted, TaskStatus::Faulted},
    {First::Task, TaskStatus::Canceled, TaskStatus::Canceled},
    {First::Token, TaskStatus::Succeeded, TaskStatus::Succeeded},
    {First::Token, TaskStatus::Faulted, TaskStatus::Succeeded},
    {First::Token, TaskStatus::Canceled, TaskStatus::Succeeded},
};

// A valued source must hold a shared string, since "match" is stored as one; Pending leaves the
// source open.
template <typename T>
void Finish(TaskCompletionSource<T>& source, TaskStatus outcome) {
    switch (outcome) {
        case TaskStatus::Succeeded:
            if constexpr (std::is_void_v<T>) {
                source.SetResult();
            } else {
                source.SetResult(std::make_shared<std::string>("match"));
            }
            break;
        case TaskStatus::Faulted: source.SetException(Failure()); break;
        case TaskStatus::Canceled: source.SetCanceled(); break;
        case TaskStatus::Pending: break;
    }
}

template <typename T>
Task<T> RunRace(const Race& race) {
    TaskCompletionSource<T> source;
    CancellationTokenSource cancel;
    auto cancelable = TaskExtensions::AsCancelable(source.GetTask(), cancel.Token());
    EXPECT_FALSE(cancelable.IsCompleted());
    // One of the two Cancel calls runs, either before or after the task finishes; the later event
    // must leave the outcome alone.
    if (race.first == First::Token) cancel.Cancel();
    Finish(source, race.taskOutcome);
    if (race.first == First::Task) cancel.Cancel();
    // Both sources die here, so the returned task has to keep its outcome without them.
    return cancelable;
}

TEST(AsCancelable, WithoutResultPassesOnTheTasksOwnOutcomeButNotTheCancellation) {
    for (const auto& race : Races) {
        auto task = RunRace<void>(race);
        EXPECT_EQ(task.Status(), race.expected) << int(race.first) << " " << int(race.taskOutcome);
    }
}

TEST(AsCancelable, WithResultGivesTheTasksResultOrNullWhenCancelledFirst) {
    for (const auto& race : Races) {
        auto task = RunRace<std::shared_ptr<std::string>>(race);
        ASSERT_EQ(task.Status(), race.expected) << int(race.first) << " " << int(race.taskOutcome);
        if (race.expected != TaskStatus::Succeeded) continue;
        if (race.first == First::Token) {
            EXPECT_EQ(task.Result(), nullptr);
        } else {
            EXPECT_EQ(*task.Result(), "match");
        }
    }
}

TEST(AsCancelable, AlreadyCancelledTokenCompletesAtOnceUnlessTheTaskIsDone) {
    CancellationTokenSource cancel;
    cancel.Cancel();

    TaskCompletionSource<int> pending;
    auto withResult = TaskExtensions::AsCancelable(pending.GetTask(), cancel.Token());
    TaskCompletionSource<> pendingVoid;
    auto withoutResult = TaskExtensions::AsCancelable(pendingVoid.GetTask(), cancel.Token());
    // The source is still pending, so 0 is the default int, not a result that was set.
    EXPECT_EQ(withResult.Result(), 0);
    EXPECT_TRUE(withoutResult.IsCompletedSuccessfully());

    // A finished task beats a cancelled token: its 4, or its fault, comes through unchanged.
    EXPECT_EQ(TaskExtensions::AsCancelable(Task<int>::FromResult(4), cancel.Token()).Result(), 4);
    EXPECT_TRUE(TaskExtensions::AsCancelable(Task<>::FromException(Failure()), cancel.Token()).IsFaulted());
}

TEST(AsCancelable, CancellingTheDelayOfAnOfflineFallbackEndsTheWaitAtOnce) {
    // The clock stays at 0, so the 30 seconds cannot run out and the wait can end only through
    // Cancel.
    TaskScheduler scheduler([] { return 0.0; });
    CancellationTokenSource cancel;
    auto wait = TaskExtensions::AsCancelable(scheduler.Delay(std::chrono::seconds(30)), cancel.Token());
    cancel.Cancel();
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace torvane
