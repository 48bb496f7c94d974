/*
 * Checks the scalar helpers at the points where implementations tend to differ: halves, signed
 * zero, NaN, overflow, angles that cross 360, and equal range ends. The later tests step a damped
 * follower, whose velocity is kept by the caller and passed back in on each call, and check its
 * formula, its convergence, its speed limit and its behaviour when no time passes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/engine/math/MathHelpers.h"

namespace torvane::platform::engine {
namespace {

TEST(MathHelpers, EpsilonIsTheSmallestPositiveFloat) {
    EXPECT_GT(MathHelpers::Epsilon, 0.0f);
    // There is no float between this value and zero, so half of it rounds to zero. The check above
    // holds only where denormal floats aren't flushed to zero.
    EXPECT_EQ(MathHelpers::Epsilon / 2.0f, 0.0f);
    EXPECT_NEAR(static_cast<double>(MathHelpers::Epsilon), 1.401298e-45, 1e-51);
}

TEST(MathHelpers, ApproximatelyUsesRelativeToleranceAndAnAbsoluteFloorOfEightEpsilon) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The accepted gap grows with the values: 0.0005 passes at 1000, while 0.000002 fails at 1.
    // Next to zero only the fixed floor counts, and it is strict: a gap of 7 Epsilon passes and
    // one of 8 doesn't.
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0000005f, true},
        {1.0f, 1.000002f, false},
        {1000.0f, 1000.0005f, true},
        {1000.0f, 1000.002f, false},
        {-1000.0f, -1000.0005f, true},
        {0.0f, MathHelpers::Epsilon * 7.0f, true},
        {0.0f, MathHelpers::Epsilon * 8.0f, false},
        {MathHelpers::Epsilon, -MathHelpers::Epsilon, true},
        {0.0f, 1e-40f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelpers::Approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
        EXPECT_EQ(MathHelpers::Approximately(c.b, c.a), c.expected) << c.b << " ~ " << c.a;
    }
}

TEST(MathHelpers, SignOfZeroIsPlusOne) {
    EXPECT_EQ(MathHelpers::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it must give +1 too; reading the sign bit would
    // give -1.
    EXPECT_EQ(MathHelpers::Sign(-0.0f), 1.0f);
    EXPECT_EQ(MathHelpers::Sign(3.0f), 1.0f);
    EXPECT_EQ(MathHelpers::Sign(-1e-30f), -1.0f);
}

TEST(MathHelpers, RoundsHalvesToEven) {
    struct Case {
        float value;
        int expected;
    };
    // 0.49999997 is the trap for rounding by adding 0.5 and taking the floor: the float sum
    // becomes 1.0 and the result 1 instead of 0.
    const Case cases[] = {{2.5f, 2},  {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0},        {1.5f, 2},
                          {-0.5f, 0}, {2.4f, 2}, {2.6f, 3},   {-2.6f, -3}, {0.49999997f, 0}, {7.0f, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelpers::RoundToInt(c.value), c.expected) << c.value;
        EXPECT_EQ(MathHelpers::Round(c.value), static_cast<float>(c.expected)) << c.value;
    }
}

TEST(MathHelpers, IntConversionsRoundTheirWayAndSaturate) {
    EXPECT_EQ(MathHelpers::FloorToInt(-1.5f), -2);
    EXPECT_EQ(MathHelpers::CeilToInt(-1.5f), -1);
    EXPECT_EQ(MathHelpers::CeilToInt(1.01f), 2);
    // Converting a float outside the int range, or a NaN, is undefined in C++, so these results
    // depend on explicit checks before the cast.
    EXPECT_EQ(MathHelpers::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(MathHelpers::FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(MathHelpers::RoundToInt(std::nanf("")), 0);
}

TEST(MathHelpers, AnglesWrapTheShortWayRound) {
    struct Case {
        float current, target, delta;
    };
    // The difference is wrapped into the range above -180 up to and including 180: from 10 to 350
    // it is 340 - 360 = -20. A half turn comes out as +180 whichever way it is given.
    const Case cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {0, 190, -170}, {-720, 30, 30}, {45, 45, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathHelpers::DeltaAngle(c.current, c.target), c.delta) << c.current << " -> " << c.target;
    }
    // The blend adds a share of the short difference to the start and doesn't wrap the sum: 350 +
    // 0.5 * 20 = 360.
    EXPECT_FLOAT_EQ(MathHelpers::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(MathHelpers::LerpAngle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(MathHelpers::LerpAngle(0, 90, 2.0f), 90);
    EXPECT_FLOAT_EQ(MathHelpers::MoveTowardsAngle(350, 10, 5), 355);
    // The step of 30 exceeds the remaining 20, so the target is returned as given, 10 and not 370.
    EXPECT_FLOAT_EQ(MathHelpers::MoveTowardsAngle(350, 10, 30), 10);
}

TEST(MathHelpers, RepeatPingPongAndInverseLerp) {
    EXPECT_FLOAT_EQ(MathHelpers::Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(MathHelpers::Repeat(7, 3), 1);
    // The value rises to 2 and falls back over a period of 4, so 3 gives 2 - 1 = 1, and 5 is the
    // same as 1.
    EXPECT_FLOAT_EQ(MathHelpers::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(MathHelpers::PingPong(5, 2), 1);
    EXPECT_FLOAT_EQ(MathHelpers::InverseLerp(0.2f, 0.27f, 0.235f), 0.5f);
    // The range runs downwards and 10 lies before its start: 5 / -4.9 is negative and is clamped
    // to 0.
    EXPECT_FLOAT_EQ(MathHelpers::InverseLerp(5, 0.1f, 10), 0);
    // Equal ends would divide by zero, so the result is fixed at 0.
    EXPECT_FLOAT_EQ(MathHelpers::InverseLerp(5, 5, 7), 0);
    EXPECT_FLOAT_EQ(MathHelpers::Lerp(10, 40, 1.5f), 40);
    EXPECT_FLOAT_EQ(MathHelpers::LerpUnclamped(10, 40, 1.5f), 55);
    EXPECT_FLOAT_EQ(MathHelpers::MoveTowards(1, 0, 5), 0);
    EXPECT_FLOAT_EQ(MathHelpers::MoveTowards(1, 0, 0.25f), 0.75f);
    // 0.25² * (3 - 2 * 0.25) = 0.15625 of the way from 0 to 10.
    EXPECT_FLOAT_EQ(MathHelpers::SmoothStep(0, 10, 0.25f), 1.5625f);
}

TEST(MathHelpers, MixedIntAndFloatArgumentsTakeTheFloatForm) {
    const float speed = 2.5f;
    // If the int form were chosen, 2.5 would be cut to 2 before the comparison.
    EXPECT_EQ(MathHelpers::Max(speed, 0), 2.5f);
    EXPECT_EQ(MathHelpers::Clamp(speed, 0, 2), 2.0f);
    EXPECT_EQ(MathHelpers::Min(0.5, 1), 0.5f);
    static_assert(MathHelpers::Max(2, 3) == 3 && MathHelpers::Clamp(7, 0, 5) == 5 && MathHelpers::Abs(-4) == 4);
}

TEST(MathHelpers, SmoothDampTakesTheCriticallyDampedStep) {
    // omega = 2, x = 0.2, decay = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008).
    float velocity = 0.0f;
    // The offset from the target is -10 and the step term is (0 + 2 * -10) * 0.1 = -2, so the
    // position is 10 - 12 * decay. The velocity becomes (0 - 2 * -2) * decay = 4 * decay.
    float position = MathHelpers::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, MathHelpers::Infinity, 0.1f);
    const float decay = 1.0f / 1.22108f;
    EXPECT_NEAR(position, 10.0f - 12.0f * decay, 1e-5f);
    EXPECT_NEAR(velocity, 4.0f * decay, 1e-5f);
}

TEST(MathHelpers, SmoothDampConvergesWithoutOvershoot) {
    float position = 0.0f;
    float velocity = 0.0f;
    float previous = position;
    // 200 steps of 0.02 s make 4 s, over 13 times the smoothing time, so the value has settled by
    // the end. ASSERT stops at the first bad step instead of reporting all that follow.
    for (int step = 0; step < 200; ++step) {
        position = MathHelpers::SmoothDamp(position, 10.0f, velocity, 0.3f, MathHelpers::Infinity, 0.02f);
        ASSERT_GE(position, previous) << "step " << step;
        ASSERT_LE(position, 10.0f) << "step " << step;
        previous = position;
    }
    EXPECT_NEAR(position, 10.0f, 0.001f);
    EXPECT_NEAR(velocity, 0.0f, 0.01f);
}

TEST(MathHelpers, SmoothDampKeepsBelowMaxSpeed) {
    float position = 0.0f;
    float velocity = 0.0f;
    for (int step = 0; step < 500; ++step) {
        position = MathHelpers::SmoothDamp(position, 100.0f, velocity, 0.5f, 5.0f, 0.02f);
        ASSERT_LE(velocity, 5.0f + 1e-3f) << "step " << step;
    }
    // 500 steps of 0.02 s make 10 s, so a limit of 5 allows at most 50. Passing 45 shows that the
    // follower really runs close to that limit.
    EXPECT_LE(position, 50.0f);
    EXPECT_GT(position, 45.0f);
}

TEST(MathHelpers, SmoothDampOnAPausedFrameKeepsAFiniteVelocity) {
    float velocity = 2.0f;
    // With no time passed, a velocity worked out as distance over time would be 0 / 0. Both
    // position and velocity must come back unchanged, also when the value already sits on its
    // target.
    EXPECT_FLOAT_EQ(MathHelpers::SmoothDamp(5.0f, 10.0f, velocity, 0.3f, MathHelpers::Infinity, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(velocity, 2.0f);

    velocity = 0.0f;
    EXPECT_FLOAT_EQ(MathHelpers::SmoothDamp(10.0f, 10.0f, velocity, 0.3f, MathHelpers::Infinity, 0.0f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathHelpers, SmoothDampAngleTurnsThroughThreeSixty) {
    float velocity = 0.0f;
    float angle = 350.0f;
    for (int step = 0; step < 200; ++step) {
        angle = MathHelpers::SmoothDampAngle(angle, 10.0f, velocity, 0.3f, MathHelpers::Infinity, 0.02f);
    }
    // The short way from 350 to 10 is 20 degrees upwards, and the result isn't wrapped, so it
    // settles at 370.
    EXPECT_NEAR(angle, 370.0f, 0.01f);
}

}  // namespace
}  // namespace torvane::platform::engine
