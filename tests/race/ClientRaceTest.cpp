/*
 * Checks when a client race tells the screens what to show: the camera steps of the countdown, and
 * the official position after a finish. The recording screens keep each call with its time, and
 * the tests compare those times with the expected seconds. Each case creates its own race in the
 * fixture's `race` and releases it before the next one.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Time.h"
#include "support/RaceControllerRig.h"
#include "support/RecordingRaceScreens.h"

namespace torvane {
namespace {

using platform::engine::Time;
using testing::RaceControllerTest;
using testing::RecordedCall;
using testing::RecordingRaceScreens;

TEST_F(RaceControllerTest, ClientCountdownPlaysItsStepsAtTheirSeconds) {
    struct Case {
        float countDownFor;
        // Seconds after the countdown's start.
        std::vector<RecordedCall> expected;
        // When the started callback is due, in seconds after the countdown's start.
        float start;
    };
    // A step's second is the countdown's length less the time left. With 2.5 s the ceiling is 3 at
    // once, 2 from 0.5 s and 1 from 1.5 s, so the cars' preview at 1 s falls between the last two
    // steps.
    const Case cases[] = {
        // The cars preview 1 s in; steps 3, 2 and 1 when the timer's ceiling first is each.
        {7.0f,
         {{"preview 4 looping fov 60", 1.0f}, {"preview 2 fov 60", 4.0f}, {"preview 2 fov 80", 5.0f}, {"stop", 6.0f}, {"scene", 6.0f}},
         7.0f},
        // A late start: step 3 at once, step 2 with 2 s left, the cars preview 1 s in, step 1.
        {2.5f,
         {{"preview 2 fov 60", 0.0f}, {"preview 2 fov 80", 0.5f}, {"preview 4 looping fov 60", 1.0f}, {"stop", 1.5f}, {"scene", 1.5f}},
         2.5f},
    };
    for (const Case& c : cases) {
        auto screens = std::make_shared<RecordingRaceScreens>();
        CreateClientRace(3, screens);
        AddLocalPlayer(1, 0);
        RunFor(0.1);
        // Drops the camera calls made while the race was set up, so that the first entry belongs
        // to the countdown.
        screens->camera->calls.clear();
        const float start = Time::time();
        // Stays at -1 if the callback does not run, which is far outside the tolerance of either
        // case.
        float started = -1.0f;
        race->StartCountDownClient([&] { started = Time::time() - start; }, c.countDownFor);
        RunFor(c.countDownFor + 0.2);
        const std::vector<RecordedCall>& calls = screens->camera->calls;
        // The loop uses one index for both lists, so a difference in length has to end the test
        // here.
        ASSERT_EQ(calls.size(), c.expected.size()) << c.countDownFor;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].what, c.expected[i].what) << c.countDownFor << " s, call " << i;
            EXPECT_NEAR(calls[i].at - start, c.expected[i].at, 0.03f) << c.countDownFor << " s, " << calls[i].what;
        }
        EXPECT_NEAR(started, c.start, 0.03f) << c.countDownFor;
        race->Release();
        RunFor(0.02);
    }
}

TEST_F(RaceControllerTest, OfflineTheOfficialPositionShowsOneSecondAfterTheFinish) {
    struct Case {
        const char* name;
        bool raceEndFirst;
    };
    for (const Case c : {Case{"shown after 1 s", false}, Case{"not once the race end is in", true}}) {
        auto screens = std::make_shared<RecordingRaceScreens>();
        CreateClientRace(1, screens);
        AddLocalPlayer(1, 0);
        RunFor(0.1);
        race->StartRace();
        Cross(1);
        DriveLap(1);
        ASSERT_TRUE(Record(1).finished) << c.name;
        const float finish = Time::time();
        // Stops just short of the full second; the 0.2 s further down then carries the time past
        // it, to 1.1 s.
        RunFor(0.9);
        EXPECT_TRUE(screens->finalPositions.empty()) << c.name;
        if (c.raceEndFirst) {
            // A copy, so the controller is not handed its own live state as the incoming one.
            RaceState end = *race->CurrentState();
            race->SyncRaceEnd(end, 0, 0, nullptr);
        }
        RunFor(0.2);
        if (c.raceEndFirst) {
            EXPECT_TRUE(screens->finalPositions.empty()) << c.name;
        } else {
            ASSERT_EQ(screens->finalPositions.size(), 1u) << c.name;
            EXPECT_EQ(screens->finalPositions[0].what, "position 1");
            EXPECT_NEAR(screens->finalPositions[0].at - finish, 1.0f, 0.03f);
        }
        race->Release();
        RunFor(0.02);
    }
}

}  // namespace
}  // namespace torvane
