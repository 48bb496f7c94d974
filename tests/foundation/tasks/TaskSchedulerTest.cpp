/*
 * Tests timed waits on a scheduler whose clock is a function, so time moves by assigning a
 * variable. A delay counts from the clock's value when it is made and completes inside a Tick that
 * finds it due. The coroutine test uses the shared main scheduler and has to give its clock back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "foundation/tasks/TaskExtensions.h"
#include "foundation/tasks/TaskScheduler.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

class TaskSchedulerTest : public ::testing::Test {
protected:
    // Starts away from zero, so a delay that ignored the current time when it was made would come
    // due too early.
    double now = 100.0;
    TaskScheduler scheduler{[this] { return now; }};
};

TEST_F(TaskSchedulerTest, DelayCompletesOnTheFirstTickAfterItsSpan) {
    auto delay = scheduler.Delay(1.5s);
    // Due at 100 + 1.5 = 101.5: the tick at 101.499 is too early, and the one at exactly 101.5 is
    // enough.
    const struct {
        double time;
        bool completed;
    } ticks[] = {{100.0, false}, {101.0, false}, {101.499, false}, {101.5, true}};
    for (const auto& tick : ticks) {
        now = tick.time;
        scheduler.Tick();
        EXPECT_EQ(delay.IsCompleted(), tick.completed) << tick.time;
    }
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(TaskSchedulerTest, DueDelaysCompleteEarliestFirstAndEqualOnesInOrder) {
    std::vector<int> order;
    scheduler.Delay(3s).ContinueWith([&](const Task<>&) { order.push_back(3); });
    scheduler.Delay(1s).ContinueWith([&](const Task<>&) { order.push_back(1); });
    scheduler.Delay(2s).ContinueWith([&](const Task<>&) { order.push_back(21); });
    scheduler.Delay(2s).ContinueWith([&](const Task<>&) { order.push_back(22); });
    // All four are overdue (103, 101, 102, 102), so one Tick must order them by due time and keep
    // the order of creation for the two at 102.
    now = 110.0;
    scheduler.Tick();
    EXPECT_EQ(order, (std::vector<int>{1, 21, 22, 3}));
}

TEST_F(TaskSchedulerTest, DelayMadeDuringATickWaitsForALaterTick) {
    Task<> second = Task<>::CompletedTask();
    bool made = false;
    scheduler.Delay(1s).ContinueWith([&](const Task<>&) {
        second = scheduler.Delay(0.001s);
        made = true;
    });
    // The inner delay counts from the tick that makes it, so it is due at 200.001 and not just
    // after 101.
    now = 200.0;
    scheduler.Tick();
    ASSERT_TRUE(made);
    EXPECT_FALSE(second.IsCompleted());
    now = 200.001;
    scheduler.Tick();
    EXPECT_TRUE(second.IsCompleted());
}

TEST_F(TaskSchedulerTest, ZeroSpanIsDoneAtOnceAndNegativeIsRejected) {
    EXPECT_TRUE(scheduler.Delay(0s).IsCompletedSuccessfully());
    EXPECT_THROW(scheduler.Delay(-1ms), std::out_of_range);
}

TEST(TaskScheduler, DestroyingItCancelsWhatIsStillWaiting) {
    auto delay = [] {
        TaskScheduler scheduler([] { return 0.0; });
        // The scheduler dies as the lambda returns. Without the cancellation the task would stay
        // pending for good, as nothing could tick it any more.
        return scheduler.Delay(5s);
    }();
    EXPECT_TRUE(delay.IsCanceled());
}

Task<int> CountDown(std::vector<double>& resumedAt, double& now) {
    co_await 2s;
    resumedAt.push_back(now);
    co_await TaskExtensions::GetTask(500ms);
    resumedAt.push_back(now);
    co_await TimeSpan::FromMilliseconds(250);
    resumedAt.push_back(now);
    co_await TaskExtensions::GetTask(TimeSpan::FromSeconds(1));
    resumedAt.push_back(now);
    co_return 7;
}

TEST(TaskScheduler, CoroutinesAwaitSpansOnTheMainLoop) {
    double now = 0.0;
    TaskScheduler::Main().SetClock([&] { return now; });
    std::vector<double> resumedAt;
    auto task = CountDown(resumedAt, now);
    // Steps of 0.25 are exact in binary, so the times can be compared for equality: 2, then 0.5,
    // 0.25 and 1 more. The limit of 10 ends the loop if the task never completes.
    for (now = 0.25; !task.IsCompleted() && now < 10.0; now += 0.25) TaskScheduler::Main().Tick();
    TaskScheduler::Main().SetClock(nullptr);

    EXPECT_EQ(resumedAt, (std::vector<double>{2.0, 2.5, 2.75, 3.75}));
    EXPECT_EQ(task.Result(), 7);
}

}  // namespace
}  // namespace torvane
