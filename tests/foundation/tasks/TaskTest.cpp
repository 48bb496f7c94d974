/*
 * Pins down how a task goes from pending to exactly one outcome, and how that outcome reaches
 * continuations, direct readers and awaiting coroutines. The tests finish tasks by hand through a
 * completion source. Continuations and waiting coroutines run inside that call, so the checks can
 * follow at once, with no scheduler involved.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"

namespace torvane {
namespace {

std::exception_ptr Failure(const char* message) { return std::make_exception_ptr(std::runtime_error(message)); }

// The text can only be reached by throwing the exception again. The pointer must not be null, as
// rethrow_exception requires a real one.
std::string MessageOf(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(Task, ContinuationsRunInTheOrderTheyWereAddedAndLateOnesAtOnce) {
    TaskCompletionSource<int> source;
    std::vector<std::string> order;
    source.GetTask().ContinueWith([&](const Task<int>& t) { order.push_back("a" + std::to_string(t.Result())); });
    source.GetTask().ContinueWith([&](const Task<int>&) { order.push_back("b"); });
    EXPECT_TRUE(order.empty());

    source.SetResult(5);
    EXPECT_EQ(order, (std::vector<std::string>{"a5", "b"}));

    source.GetTask().ContinueWith([&](const Task<int>&) { order.push_back("late"); });
    EXPECT_EQ(order.back(), "late");
}

TEST(Task, ContinuationResultsAndFailuresBecomeTheirTasksOutcome) {
    TaskCompletionSource<int> source;
    auto doubled = source.GetTask().ContinueWith([](const Task<int>& t) { return t.Result() * 2; });
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void.
    auto failed = source.GetTask().ContinueWith([](const Task<int>&) -> int { throw std::runtime_error("bad lap"); });
    source.SetResult(21);

    EXPECT_EQ(doubled.Result(), 42);
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_EQ(MessageOf(failed.Exception()), "bad lap");
}

TEST(Task, ResultReportsEachOutcome) {
    TaskCompletionSource<int> pending;
    // Reading the result of a pending task throws; it does not block until the task completes.
    EXPECT_THROW(pending.GetTask().Result(), std::logic_error);
    EXPECT_THROW(Task<int>::FromException(Failure("x")).Result(), std::runtime_error);
    EXPECT_THROW(Task<int>::FromCanceled().Result(), TaskCanceledException);
    EXPECT_THROW(Task<>::FromCanceled().ThrowIfNotSucceeded(), TaskCanceledException);
    EXPECT_EQ(Task<int>::FromResult(3).Result(), 3);
    EXPECT_NO_THROW(Task<>::CompletedTask().ThrowIfNotSucceeded());
}

TEST(Task, CompletesOnlyOnce) {
    TaskCompletionSource<> source;
    source.SetResult();
    // The Try forms answer false when the task is already complete, while SetResult throws.
    // Neither replaces the first outcome.
    EXPECT_FALSE(source.TrySetException(Failure("late")));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetResult(), std::logic_error);
    EXPECT_TRUE(source.GetTask().IsCompletedSuccessfully());
}

// co_await binds tighter than +, so one is added to the awaited value. Taking the task by value
// keeps it in the coroutine's own frame while it is suspended.
Task<int> AddOne(Task<int> input) { co_return co_await input + 1; }

// Waits strictly in turn, so the second task is not looked at before the first delivers. The
// vector is held by reference and must outlive the coroutine.
Task<> AwaitBoth(Task<int> first, Task<int> second, std::vector<int>& seen) {
    seen.push_back(co_await first);
    seen.push_back(co_await second);
}

TEST(Task, CoroutineRunsAtOnceAndResumesWhenTheAwaitedTaskCompletes) {
    TaskCompletionSource<int> first;
    TaskCompletionSource<int> second;
    std::vector<int> seen;
    auto both = AwaitBoth(first.GetTask(), second.GetTask(), seen);
    EXPECT_FALSE(both.IsCompleted());

    // The coroutine is suspended on first, so finishing second must not wake it. Once first
    // completes it runs straight through both awaits and records 1, 2.
    second.SetResult(2);
    EXPECT_TRUE(seen.empty());
    first.SetResult(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_TRUE(both.IsCompletedSuccessfully());

    EXPECT_EQ(AddOne(Task<int>::FromResult(9)).Result(), 10);
}

TEST(Task, FailureAndCancellationPassThroughAwaitingCoroutines) {
    TaskCompletionSource<int> failing;
    // Two nested coroutines show that the failure is handed on at each level with its message
    // intact.
    auto outer = AddOne(AddOne(failing.GetTask()));
    failing.SetException(Failure("engine stalled"));
    ASSERT_TRUE(outer.IsFaulted());
    EXPECT_EQ(MessageOf(outer.Exception()), "engine stalled");

    TaskCompletionSource<int> canceled;
    auto waiting = AddOne(canceled.GetTask());
    canceled.SetCanceled();
    EXPECT_TRUE(waiting.IsCanceled());
    // Cancellation is an outcome of its own, so no exception is stored for it.
    EXPECT_EQ(waiting.Exception(), nullptr);
}

Task<int> Recover(Task<int> input) {
    try {
        // The await has to stand inside the try, because the failure is thrown at the point where
        // the coroutine resumes.
        co_return co_await input;
    } catch (const std::runtime_error&) {
        co_return -1;
    }
}

TEST(Task, AwaitingAFaultedTaskThrowsItsFailureInsideTheCoroutine) {
    TaskCompletionSource<int> source;
    auto recovered = Recover(source.GetTask());
    source.SetException(Failure("boom"));
    EXPECT_EQ(recovered.Result(), -1);
}

}  // namespace
}  // namespace torvane
