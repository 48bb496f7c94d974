#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "cli/HeadlessRace.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/tasks/TaskScheduler.h"

namespace torvane {
namespace {

// Work handed to the main thread (request callbacks, downloads) and the main loop's delays
// complete only while the program's frames drain them.
TEST(HeadlessRaceFrames, RunDispatchedWorkAndDueDelays) {
    double now = 0.0;
    TaskScheduler::Main().SetClock([&now] { return now; });
    auto delay = TaskScheduler::Main().Delay(std::chrono::seconds(1));
    now = 2.0;
    bool dispatched = false;
    MainThreadDispatcher::Dispatch([&dispatched] { dispatched = true; });

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(HeadlessRace::Main({"--headless", "--sandbox", "--cars", "1", "--seconds", "1"}, out, err), 0) << err.str();
    EXPECT_TRUE(dispatched);
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
    TaskScheduler::Main().SetClock({});
}

}  // namespace
}  // namespace torvane
