/*
 * Drives a queue through which other threads hand work to the main thread, where Update runs it
 * frame by frame. The first fixture calls Update directly with a game time it advances itself; the
 * second attaches a component and lets the main loop do it. The dispatcher is a single shared
 * instance, so the first fixture runs a frame before and after each test to flush leftover work.
 * Delays count in game time from the frame that picks them up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/tasks/MainThreadDispatcherBehaviour.h"
#include "foundation/tasks/TaskScheduler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/Time.h"
#include "support/FreshWorld.h"

namespace torvane {
namespace {

using platform::engine::Debug;
using platform::engine::LogType;

// A thread that dispatches during static initialisation, before main and before any
// main-thread code has touched the dispatcher.
struct EarlyThread {
    // Has to stand before the thread: members are initialised in this order, and the thread starts
    // using this as soon as it is built.
    std::atomic<bool> ran{false};
    std::thread thread{[this] { MainThreadDispatcher::Dispatch([this] { ran = true; }); }};
    ~EarlyThread() {
        // Destroying a joinable std::thread ends the program, so this join is needed when the test
        // that joins it was not run.
        if (thread.joinable()) thread.join();
    }
};
EarlyThread early;

class MainThreadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { Frame(); }
    void TearDown() override { Frame(); }

    void Frame(double advance = 0.02) {
        gameTime += advance;
        MainThreadDispatcher::Instance().Update(gameTime);
    }

    double gameTime = 0.0;
};

TEST_F(MainThreadDispatcherTest, RunsWorkOfAThreadStartedBeforeMain) {
    // The join makes sure the dispatch has happened; the frame after it then runs the action,
    // unless the one in SetUp already did.
    if (early.thread.joinable()) early.thread.join();
    Frame();
    EXPECT_TRUE(early.ran);
}

TEST_F(MainThreadDispatcherTest, RunsWorkFromSeveralThreadsInOrderPerThread) {
    constexpr int Threads = 4;
    constexpr int PerThread = 500;
    // Neither vector needs a lock, because the worker threads only queue the lambdas and Frame
    // runs them on this thread. The ids gathered in ranOn confirm that.
    std::vector<std::vector<int>> seen(Threads);
    std::vector<std::thread::id> ranOn;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                MainThreadDispatcher::Dispatch([&, t, i] {
                    seen[t].push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                });
            }
            ++finished;
        });
    }
    // Frames run while the threads dispatch; nothing is lost or reordered.
    while (finished < Threads) Frame();
    for (auto& thread : threads) thread.join();
    // Work queued after the last Update in the loop above is still waiting, so one more frame is
    // needed once the threads have ended.
    Frame();

    for (int t = 0; t < Threads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(PerThread));
        for (int i = 0; i < PerThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
    for (const auto& id : ranOn) ASSERT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainThreadDispatcherTest, KeepsTheOrderOfTwoThreadsDispatchingOneAfterTheOther) {
    std::vector<std::string> order;
    // Joining each thread before starting the next fixes the order of the two dispatches, which
    // the frame must then keep.
    std::thread([&] { MainThreadDispatcher::Dispatch([&] { order.push_back("first"); }); }).join();
    std::thread([&] { MainThreadDispatcher::Dispatch([&] { order.push_back("second"); }); }).join();
    EXPECT_TRUE(order.empty());
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MainThreadDispatcherTest, ThrowingActionIsLoggedAndTheNextStillRuns) {
    std::vector<std::pair<LogType, std::string>> logged;
    // The sink refers to the local list, so the previous one is put back before the assertions,
    // where a failing ASSERT would leave the test early.
    auto previous = Debug::SetSink([&](LogType type, std::string_view text) { logged.emplace_back(type, std::string(text)); });
    bool next = false;
    MainThreadDispatcher::Dispatch([] { throw std::runtime_error("cluster call failed"); });
    MainThreadDispatcher::Dispatch([&] { next = true; });
    Frame();
    Debug::SetSink(previous);

    EXPECT_TRUE(next);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, LogType::Error);
    EXPECT_EQ(logged[0].second, "Exception occurred on dispatcher list: cluster call failed");
}

TEST_F(MainThreadDispatcherTest, WorkDispatchedByWorkRunsOneFrameLater) {
    int frameOfInner = 0;
    int frame = 0;
    // The outer action runs in frame 1 and queues the inner one, which must wait for frame 2.
    // Draining until the queue is empty would give 1 here.
    MainThreadDispatcher::Dispatch([&] { MainThreadDispatcher::Dispatch([&] { frameOfInner = frame; }); });
    for (frame = 1; frame <= 3; ++frame) Frame();
    EXPECT_EQ(frameOfInner, 2);
}

TEST_F(MainThreadDispatcherTest, IgnoresNullActions) {
    MainThreadDispatcher::Dispatch(nullptr);
    MainThreadDispatcher::DispatchAfter(0.0, nullptr);
    // Two frames, because a delayed action is picked up in one and runs in a later one; a stored
    // null would only be called in the second.
    EXPECT_NO_THROW(Frame());
    EXPECT_NO_THROW(Frame());
}

TEST_F(MainThreadDispatcherTest, DelayedActionWaitsGameTimeFromTheFrameThatPicksItUp) {
    int runs = 0;
    MainThreadDispatcher::DispatchAfter(1.0, [&] { ++runs; });
    Frame(0.5);  // the wait starts here, half a second after the call
    // SetUp left game time at 0.02, so the wait starts at 0.52 and ends at 1.52. The rows reach
    // 1.02, 1.51, 1.52 and 6.52: not yet, not yet, run, and no second run.
    const struct {
        double advance;
        int runs;
    } frames[] = {{0.5, 0}, {0.49, 0}, {0.01, 1}, {5.0, 1}};
    for (const auto& f : frames) {
        Frame(f.advance);
        EXPECT_EQ(runs, f.runs) << gameTime;
    }
}

TEST_F(MainThreadDispatcherTest, ZeroDelayRunsOnTheFrameAfterItStarts) {
    int runs = 0;
    std::thread([&] { MainThreadDispatcher::DispatchAfter(0.0, [&] { ++runs; }); }).join();
    Frame();
    EXPECT_EQ(runs, 0);
    Frame();
    EXPECT_EQ(runs, 1);
}

class MainThreadDispatcherObjectTest : public testing::FreshWorld {};

TEST_F(MainThreadDispatcherObjectTest, AttachedObjectDrainsEachFrameAndSurvivesSceneLoads) {
    using platform::engine::MainLoop;
    MainThreadDispatcher::Attach();
    // A repeated Attach must not add a second object.
    MainThreadDispatcher::Attach();
    const auto objects = platform::engine::Object::FindAllOfType<MainThreadDispatcherBehaviour>();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->entity()->name(), "Oxbel.Modules.MainThreadDispatcher");
    EXPECT_EQ(objects[0]->entity()->scene().name(), platform::engine::SceneManager::kKeepAcrossLoadsName);

    bool ran = false;
    std::thread([&] { MainThreadDispatcher::Dispatch([&] { ran = true; }); }).join();
    MainLoop::RunFrame(0.02);
    EXPECT_TRUE(ran);

    // Game time: a time scale of one half doubles the real wait.
    platform::engine::Time::SetTimeScale(0.5f);
    int delayed = 0;
    MainThreadDispatcher::DispatchAfter(0.1, [&] { ++delayed; });
    // Each frame adds 0.01 of game time and the first one only starts the wait, so 0.09 has passed
    // after ten frames. Twelve more bring it to 0.21, past the 0.1 asked for.
    for (int frame = 0; frame < 10; ++frame) MainLoop::RunFrame(0.02);
    EXPECT_EQ(delayed, 0);
    for (int frame = 0; frame < 12; ++frame) MainLoop::RunFrame(0.02);
    EXPECT_EQ(delayed, 1);
}

TEST_F(MainThreadDispatcherObjectTest, AttachedObjectCompletesMainLoopDelays) {
    double now = 0.0;
    // The main scheduler follows this clock and not the frame time, so only changing now makes the
    // delay due. The attached object ticks the scheduler in each frame. The clock refers to a
    // local and is taken out again before the test ends.
    TaskScheduler::Main().SetClock([&] { return now; });
    MainThreadDispatcher::Attach();
    auto delay = TaskScheduler::Main().Delay(std::chrono::seconds(1));
    platform::engine::MainLoop::RunFrame(0.02);
    EXPECT_FALSE(delay.IsCompleted());
    now = 1.0;
    platform::engine::MainLoop::RunFrame(0.02);
    TaskScheduler::Main().SetClock(nullptr);
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace torvane
