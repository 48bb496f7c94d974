/*
 * Checks two adapters for tasks: one stops waiting when a token is cancelled, the other lets an
 * engine routine wait for a task frame by frame. Cancelling the first kind of wait ends it
 * successfully, with a default value where a result is expected, and not as canceled. A table
 * lists the possible races, replayed for tasks with and without a result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/tasks/TaskExtensions.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

std::exception_ptr Failure() { return std::make_exception_ptr(std::runtime_error("search failed")); }

// Which of the two comes first, and how the task ends.
enum class First { Task, Token };

// One row says which event comes first, how the source finishes and what status the wrapper must
// show. With the token first that status is Succeeded, whatever the task does later.
struct Race {
    First first;
    TaskStatus taskOutcome;
    TaskStatus expected;
};

const Race Races[] = {
    {First::Task, TaskStatus::Succeeded, TaskStatus::Succeeded}, {First::Task, TaskStatus::Faulted, TaskStatus::Faulted},
    {First::Task, TaskStatus::Canceled, TaskStatus::Canceled},   {First::Token, TaskStatus::Succeeded, TaskStatus::Succeeded},
    {First::Token, TaskStatus::Faulted, TaskStatus::Succeeded},  {First::Token, TaskStatus::Canceled, TaskStatus::Succeeded},
};

// The void case needs if constexpr because its SetResult takes no argument. The other branch hands
// over a shared string, so it compiles only for a T that accepts one.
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

// Plays one row: wraps the pending task, then fires the token and finishes the source in the order
// asked for. Both events happen in every run, so the returned status also shows that the later one
// changed nothing.
template <typename T>
Task<T> RunRace(const Race& race) {
    TaskCompletionSource<T> source;
    CancellationTokenSource cancel;
    auto cancelable = TaskExtensions::AsCancelable(source.GetTask(), cancel.Token());
    EXPECT_FALSE(cancelable.IsCompleted());
    if (race.first == First::Token) cancel.Cancel();
    Finish(source, race.taskOutcome);
    if (race.first == First::Task) cancel.Cancel();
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
        // Result() throws for a faulted or canceled task, so only the succeeded rows are read
        // further.
        if (race.expected != TaskStatus::Succeeded) continue;
        // With the token first the value is a default shared pointer, null, even in the row where
        // the source delivers "match" afterwards.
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

    // Neither source is ever finished, so only the token can complete these wrappers; the int one
    // then yields 0.
    TaskCompletionSource<int> pending;
    auto withResult = TaskExtensions::AsCancelable(pending.GetTask(), cancel.Token());
    TaskCompletionSource<> pendingVoid;
    auto withoutResult = TaskExtensions::AsCancelable(pendingVoid.GetTask(), cancel.Token());
    EXPECT_EQ(withResult.Result(), 0);
    EXPECT_TRUE(withoutResult.IsCompletedSuccessfully());

    // A finished task wins over a cancelled token: its result 4 comes through, and so does the
    // failure in the next check.
    EXPECT_EQ(TaskExtensions::AsCancelable(Task<int>::FromResult(4), cancel.Token()).Result(), 4);
    EXPECT_TRUE(TaskExtensions::AsCancelable(Task<>::FromException(Failure()), cancel.Token()).IsFaulted());
}

TEST(AsCancelable, CancellingTheDelayOfAnOfflineFallbackEndsTheWaitAtOnce) {
    // The clock stands still and Tick is never called, so the delay cannot end by itself.
    TaskScheduler scheduler([] { return 0.0; });
    CancellationTokenSource cancel;
    auto wait = TaskExtensions::AsCancelable(scheduler.Delay(std::chrono::seconds(30)), cancel.Token());
    cancel.Cancel();
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

struct Host : platform::engine::ScriptBehaviour {};

class AsIEnumeratorTest : public testing::FreshWorld {
protected:
    void SetUp() override {
        // The base goes first because the host entity is created in the world it prepares.
        FreshWorld::SetUp();
        host = platform::engine::Entity::Create("Host")->AddComponent<Host>();
    }
    void Frame() { platform::engine::MainLoop::RunFrame(0.02); }
    Host* host = nullptr;
};

TEST_F(AsIEnumeratorTest, WaitsFrameByFrameUntilTheTaskCompletes) {
    TaskCompletionSource<> source;
    auto routine = host->StartRoutine(TaskExtensions::AsIEnumerator(source.GetTask()));
    Frame();
    Frame();
    EXPECT_TRUE(routine.IsRunning());
    source.SetResult();
    Frame();
    EXPECT_FALSE(routine.IsRunning());
}

TEST_F(AsIEnumeratorTest, CompletedTaskEndsAtOnceAndOneWithAResultHoldsOneFrame) {
    // Void tasks that are already done, even a canceled one, end their routine inside
    // StartRoutine. The int task below costs one frame although its 3 is there from the start.
    EXPECT_FALSE(host->StartRoutine(TaskExtensions::AsIEnumerator(Task<>::CompletedTask())).IsRunning());
    EXPECT_FALSE(host->StartRoutine(TaskExtensions::AsIEnumerator(Task<>::FromCanceled())).IsRunning());

    auto withResult = host->StartRoutine(TaskExtensions::AsIEnumerator(Task<int>::FromResult(3)));
    EXPECT_TRUE(withResult.IsRunning());
    Frame();
    EXPECT_FALSE(withResult.IsRunning());
}

TEST_F(AsIEnumeratorTest, FailureIsRethrownInTheRoutineAndACancelledResultFails) {
    testing::LogCapture log;
    TaskCompletionSource<> failing;
    auto routine = host->StartRoutine(TaskExtensions::AsIEnumerator(failing.GetTask()));
    failing.SetException(Failure());
    // The failure surfaces when the routine resumes in this frame: it ends the routine and is
    // logged instead of escaping from Frame().
    Frame();
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_TRUE(log.Contains("search failed"));

    // With a result type, cancellation counts as a failure, unlike the canceled void task, and it
    // is logged without any frame being run.
    host->StartRoutine(TaskExtensions::AsIEnumerator(Task<int>::FromCanceled()));
    EXPECT_TRUE(log.Contains("A task was canceled."));
}

}  // namespace
}  // namespace torvane
