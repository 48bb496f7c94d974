/*
 * Checks how a follower car is drawn toward its received state: when it eases, warps or teleports,
 * and how a collision loosens the pull. Judge counts the steps that ended too far off and picks
 * the correction, which also starts the ghost time read by GhostMode. Time is passed in as plain
 * numbers, so no scene or clock is needed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/car/FollowerSmoothing.h"

namespace torvane {
namespace {

using Correction = FollowerSmoothing::Correction;

TEST(FollowerSmoothing, JudgesEachStepByTheGapItEndedWith) {
    // One row is one Judge call after a prepared error count. Both limits are exact: 4 m is still
    // no error and 30 m is still no teleport.
    struct Case {
        const char* name;
        int errorsBefore;  // steps of a 10 m gap first
        float gapDistance;
        bool fresh;
        Correction correction;
        int errorsAfter;
    };
    const float errorDistance = 4.0f;
    const Case cases[] = {
        {"within the error distance: no error, never below zero", 0, 4.0f, true, Correction::None, 0},
        {"within the error distance lowers the count", 5, 3.0f, true, Correction::None, 4},
        {"beyond it: one more error", 5, 10.0f, true, Correction::None, 6},
        {"the fifteenth error in a row warps", 14, 10.0f, true, Correction::Warp, 0},
        {"up to thirty metres off: no teleport", 0, 30.0f, true, Correction::None, 1},
        {"more than thirty metres off teleports", 3, 30.5f, true, Correction::Teleport, 0},
        {"a stale state neither teleports", 3, 30.5f, false, Correction::None, 4},
        {"nor warps, and its errors stay at fifteen", 15, 10.0f, false, Correction::None, 15},
    };
    for (const Case& c : cases) {
        FollowerSmoothing smoothing;
        // The preparing steps are marked stale, so they can raise the count, even to 15, without
        // setting off a warp.
        for (int i = 0; i < c.errorsBefore; ++i) smoothing.Judge(10.0f, errorDistance, false, 0.0f);
        ASSERT_EQ(smoothing.ErrorCount(), c.errorsBefore) << c.name;
        EXPECT_EQ(smoothing.Judge(c.gapDistance, errorDistance, c.fresh, 50.0f), c.correction) << c.name;
        EXPECT_EQ(smoothing.ErrorCount(), c.errorsAfter) << c.name;
        // The preparation ran at time 0, so a ghost at time 50 can only come from the call just
        // judged.
        EXPECT_EQ(smoothing.GhostMode(50.0f), c.correction != Correction::None) << c.name;
    }
}

TEST(FollowerSmoothing, AGhostRidesForTwoSecondsFromItsLatestTeleportOrWarp) {
    FollowerSmoothing smoothing;
    EXPECT_FALSE(smoothing.GhostMode(0.0f)) << "no ghost before any teleport";
    smoothing.Judge(40.0f, 4.0f, true, 10.0f);
    // The teleport cleared the count, so it takes 14 errors here and a fifteenth below to warp.
    // That warp moves the ghost's start from 10 to 11.
    for (int i = 0; i < 14; ++i) smoothing.Judge(10.0f, 4.0f, true, 11.0f);
    EXPECT_EQ(smoothing.Judge(10.0f, 4.0f, true, 11.0f), Correction::Warp);
    EXPECT_EQ(smoothing.LastGhostTime(), 11.0f);
    EXPECT_TRUE(smoothing.GhostMode(12.9f));
    // The end is exclusive: 11 + 2 = 13 is no longer a ghost.
    EXPECT_FALSE(smoothing.GhostMode(13.0f));
    // 95 % of the gap in half a second, whatever the step length.
    for (float deltaTime : {0.02f, 0.01f}) {
        // 25 steps of 0.02 s or 50 of 0.01 s. The share left after each step, multiplied that many
        // times, must come to 0.05 in both cases, which a fixed factor per step could not do.
        const float stepsPerHalfSecond = 0.5f / deltaTime;
        EXPECT_NEAR(std::pow(1.0f - FollowerSmoothing::GhostLerpFactor(deltaTime), stepsPerHalfSecond), 0.05f, 1e-4f) << deltaTime;
    }
}

TEST(FollowerSmoothing, ACollidedPullEasesBackToTheDefaultOverTheErrorTime) {
    FollowerSmoothing smoothing;
    InterpolationErrorInfo pull = smoothing.DefaultPull();
    EXPECT_EQ(pull.InterpolationFactor, 2.0f);
    EXPECT_EQ(pull.InterpolationErrorDist, 4.0f);
    smoothing.EasePull(pull, 0.5f);
    EXPECT_EQ(pull.InterpolationFactor, 2.0f) << "a default pull stays";

    // A collision slows the pull from 2 to 0.5 and widens the error distance from 4 to 16 m, so
    // the car may stray further before its steps count as errors.
    smoothing.SetCollided(pull);
    EXPECT_EQ(pull.InterpolationFactor, 0.5f);
    EXPECT_EQ(pull.InterpolationErrorDist, 16.0f);
    smoothing.EasePull(pull, 0.25f);
    // A quarter of the way from 0.5 to 2 /s; the error distance stays wide until the end.
    EXPECT_FLOAT_EQ(pull.InterpolationFactor, 0.875f);
    EXPECT_EQ(pull.InterpolationErrorDist, 16.0f);
    // 0.25 + 0.75 makes one full second, the end of the easing, where the distance returns to 4 in
    // one go.
    smoothing.EasePull(pull, 0.75f);
    EXPECT_EQ(pull.InterpolationFactor, 2.0f);
    EXPECT_EQ(pull.InterpolationErrorDist, 4.0f);
}

}  // namespace
}  // namespace torvane
