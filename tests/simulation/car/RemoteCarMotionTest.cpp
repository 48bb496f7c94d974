/*
 * Checks the arithmetic behind moving a remote car, without any physics: how far a state is run
 * forward, how that time is cut into steps, and which states count as new. The first two are pure
 * functions; only StartFrom changes the object.
 */
#include <gtest/gtest.h>

#include <limits>

#include "simulation/car/RemoteCarMotion.h"

namespace torvane {
namespace {

TEST(RemoteCarMotion, RunsAStateForwardByItsAgeOrByEightTenthsWhenTheAgeIsUnknown) {
    struct Case {
        const char* name;
        float timestamp;
        float age;
    };
    const float now = 100.0f;
    const Case cases[] = {
        {"fresh", now, 0.0f},
        {"half a second old", now - 0.5f, 0.5f},
        {"three quarters of a second old", now - 0.75f, 0.75f},
        {"too old", now - 5.0f, RemoteCarMotion::MaxExtrapolationAge},
        {"stamped ahead of the clock", now + 3.0f, RemoteCarMotion::MaxExtrapolationAge},
        {"no time stamp", std::numeric_limits<float>::quiet_NaN(), RemoteCarMotion::MaxExtrapolationAge},
    };
    // Ages from 0 up to the limit are used as they are. A timestamp ahead of the clock gets the
    // full limit, not 0, and so does NaN, for which every ordered comparison is false. The ages
    // 0.5 and 0.75 are exact in binary, which permits plain equality.
    for (const Case& c : cases) EXPECT_EQ(RemoteCarMotion::ExtrapolationAge(c.timestamp, now), c.age) << c.name;
}

TEST(RemoteCarMotion, SplitsADurationIntoWholeStepsAndAPartialLastOne) {
    struct Case {
        const char* name;
        float duration;
        float stepDeltaTime;
        int fullSteps;
        float restDeltaTime;
    };
    const Case cases[] = {
        {"two and a half steps", 0.05f, 0.02f, 2, 0.01f},
        {"less than one step", 0.005f, 0.02f, 0, 0.005f},
        {"nothing to run", 0.0f, 0.02f, 0, 0.0f},
        {"the longest age", 0.8f, 0.02f, 40, 0.0f},
        {"slow motion's half steps", 0.05f, 0.01f, 5, 0.0f},
        {"no step length", 0.5f, 0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // For 0.05 s in steps of 0.02 s the plan is two full steps and 0.01 s left over. A step
        // length of 0 must give an empty plan instead of a division by zero, hence the expected
        // sum of 0 below.
        const RemoteCarMotion::StepPlan plan = RemoteCarMotion::PlanSteps(c.duration, c.stepDeltaTime);
        EXPECT_EQ(plan.fullSteps, c.fullSteps) << c.name;
        EXPECT_NEAR(plan.restDeltaTime, c.restDeltaTime, 1e-6f) << c.name;
        EXPECT_NEAR(static_cast<float>(plan.fullSteps) * c.stepDeltaTime + plan.restDeltaTime, c.stepDeltaTime > 0.0f ? c.duration : 0.0f,
                    1e-6f)
            << c.name;
    }
}

TEST(RemoteCarMotion, StartsOnlyFromStatesNewerThanTheLastOne) {
    struct Case {
        const char* name;
        std::uint32_t tick;
        bool starts;
        std::uint32_t lastTick;
    };
    // In order, on one car.
    const Case cases[] = {
        {"no tick: the server's car has not stepped", 0, false, 0},
        {"the first state", 5, true, 5},
        {"the same state again", 5, false, 5},
        {"an older state arriving late", 4, false, 5},
        {"a newer state", 9, true, 9},
    };
    // One object goes through all the cases, so their order matters: the refused ticks 5 and 4 are
    // refused only because 5 was taken before. Tick 0 never starts the motion, which lets 0 mean
    // that no state has come yet.
    RemoteCarMotion motion;
    EXPECT_FALSE(motion.Started());
    for (const Case& c : cases) {
        CarState state;
        state.Tick = c.tick;
        EXPECT_EQ(motion.StartFrom(state), c.starts) << c.name;
        EXPECT_EQ(motion.LastState().Tick, c.lastTick) << c.name;
        EXPECT_EQ(motion.Started(), c.lastTick != 0) << c.name;
    }
}

}  // namespace
}  // namespace torvane
