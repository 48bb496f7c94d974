/*
 * Checks the limits the server puts on what a client's input may ask for: how many steps it may
 * take, how far its offsets may move, speed up or spin the car, and which timestamps and latencies
 * count. The step budget, the collision allowance and the latency history live in a guard object,
 * so order and time matter for them. The bounds on offsets and timestamps are static and depend
 * only on their arguments.
 */
#include <gtest/gtest.h>

#include <limits>

#include "simulation/car/ServerInputGuard.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

constexpr float Step = 0.02f;

TEST(ServerInputGuard, AllowsTheSlackAtOnceAndThenOneStepPerServerStep) {
    // The clock stands still at 10 s while the loop runs, so what is accepted there is the slack
    // alone.
    ServerInputGuard guard;
    int accepted = 0;
    while (guard.TakeStep(10.0f, Step)) ++accepted;
    EXPECT_EQ(accepted, ServerInputGuard::StepSlack);
    EXPECT_TRUE(guard.TakeStep(10.0f + Step, Step));
    EXPECT_FALSE(guard.TakeStep(10.0f + Step, Step));
    // Two server steps have passed since the last call, 10.02 to 10.06 s, so exactly two client
    // steps are granted and the third is refused.
    EXPECT_TRUE(guard.TakeStep(10.0f + 3 * Step, Step));
    EXPECT_TRUE(guard.TakeStep(10.0f + 3 * Step, Step));
    EXPECT_FALSE(guard.TakeStep(10.0f + 3 * Step, Step));
}

TEST(ServerInputGuard, HoldsAFastClientToTheServersPace) {
    ServerInputGuard guard;
    int accepted = 0;
    const int serverSteps = 500;
    for (int tick = 0; tick < serverSteps; ++tick) {
        for (int attempt = 0; attempt < 2; ++attempt) accepted += guard.TakeStep(static_cast<float>(tick) * Step, Step) ? 1 : 0;
    }
    // The first tick brings the whole slack and each of the 499 later ticks brings one step.
    // Asking twice a tick uses up the slack sooner but gains nothing beyond it.
    EXPECT_EQ(accepted, serverSteps - 1 + ServerInputGuard::StepSlack);
}

TEST(ServerInputGuard, IdleTimeSavesNoMoreThanTheSlack) {
    ServerInputGuard guard;
    // The first call starts the guard's clock. The 60 s that follow are worth 3000 steps of 0.02
    // s, of which only the slack may be kept.
    EXPECT_TRUE(guard.TakeStep(0.0f, Step));
    int accepted = 0;
    while (guard.TakeStep(60.0f, Step)) ++accepted;
    EXPECT_EQ(accepted, ServerInputGuard::StepSlack);
}

TEST(ServerInputGuard, BoundsEachCollisionOffsetKeepingItsDirection) {
    UserInput input;
    input.PositionOffset = {0.0f, 0.0f, 10.0f};
    input.VelocityOffset = {300.0f, 0.0f, -400.0f};
    input.AngVelOffset = {0.0f, 1.0f, 0.0f};
    ServerInputGuard::BoundOffsets(input);
    EXPECT_EQ(input.PositionOffset, Vector3(0.0f, 0.0f, ServerInputGuard::MaxPositionOffset));
    EXPECT_NEAR(input.VelocityOffset.Magnitude(), ServerInputGuard::MaxVelocityOffset, 1e-3f);
    // (300, 0, -400) has length 500 and is shortened as a whole. The unchanged ratio of -0.75
    // shows that the components were not cut one by one.
    EXPECT_NEAR(input.VelocityOffset.x / input.VelocityOffset.z, -0.75f, 1e-5f);
    EXPECT_EQ(input.AngVelOffset, Vector3(0.0f, 1.0f, 0.0f)) << "within the bound: as sent";
}

TEST(ServerInputGuard, OffsetsMakeNoCarFasterThanTheLimitOrThanItIs) {
    struct Case {
        const char* name;
        Vector3 velocity;
        Vector3 offset;
        Vector3 bounded;
    };
    // A limit of 50 m/s.
    const Case cases[] = {
        {"within the limit: as sent", {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 15.0f}, {0.0f, 0.0f, 15.0f}},
        {"pushed past the limit: up to it", {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 20.0f}},
        {"already faster: no faster", {0.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}},
        {"already faster: may slow", {0.0f, 0.0f, 60.0f}, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -10.0f}},
        // (0, 0, 40) + (60, 0, 40) is (60, 0, 80), 100 m/s: shortened to (30, 0, 40).
        {"pushed at an angle: the result's direction kept", {0.0f, 0.0f, 40.0f}, {60.0f, 0.0f, 40.0f}, {30.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        UserInput input;
        input.VelocityOffset = c.offset;
        // The speed after the offset may not exceed the limit or the present speed, whichever is
        // higher. At 60 m/s with a limit of 50, adding 10 is therefore cut to nothing, while
        // taking off 10 is left as sent.
        ServerInputGuard::BoundOffsetEffect(input, c.velocity, Vector3::Zero(), 50.0f);
        EXPECT_NEAR(Vector3::Distance(input.VelocityOffset, c.bounded), 0.0f, 1e-3f) << c.name;
    }
    // A spin is held to one fast spin the same way.
    UserInput spin;
    spin.AngVelOffset = {0.0f, ServerInputGuard::MaxAngularVelocityOffset, 0.0f};
    // The car already spins at the bound, so the same amount again would double it. Cutting the
    // result back to the bound leaves nothing of the offset.
    ServerInputGuard::BoundOffsetEffect(spin, Vector3::Zero(), {0.0f, ServerInputGuard::MaxAngularVelocityOffset, 0.0f}, 50.0f);
    EXPECT_EQ(spin.AngVelOffset, Vector3::Zero());
}

TEST(ServerInputGuard, ClaimedPushesSpendWhatTheServersContactsGave) {
    struct Case {
        const char* name;
        bool contact;
        float claimAt;  // s after the contact
        Vector3 claim;  // position offset, m
        Vector3 kept;
    };
    // The server's contact pushed the car 0.3 m along x and added 2 m/s along x; no latency
    // measured yet, so the window is one send period, 0.1 s.
    const Case cases[] = {
        {"no contact seen: nothing", false, 0.0f, {0.2f, 0.0f, 0.0f}, Vector3::Zero()},
        {"along the contact: as sent", true, 0.02f, {0.2f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}},
        {"longer than the contact: cut to it", true, 0.02f, {1.5f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}},
        {"forward along the road instead: its part along the contact", true, 0.02f, {0.1f, 0.0f, 1.5f}, {0.1f, 0.0f, 0.0f}},
        {"into the floor: nothing", true, 0.02f, {0.0f, -1.0f, 0.0f}, Vector3::Zero()},
        {"the other way: nothing", true, 0.02f, {-0.3f, 0.0f, 0.0f}, Vector3::Zero()},
        {"after the window: nothing", true, 0.15f, {0.2f, 0.0f, 0.0f}, Vector3::Zero()},
    };
    CollisionResolution push;
    push.PositionCorrection = {0.3f, 0.0f, 0.0f};
    push.LinearVelocityChange = {2.0f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        // A new guard for each case, because a claim uses up the allowance that a contact gave.
        ServerInputGuard guard;
        if (c.contact) guard.AllowCollisionResponse(push, 10.0f);
        UserInput input;
        input.PositionOffset = c.claim;
        // Only the part of a claim along the contact's push counts, and no more than the push
        // itself: (0.1, 0, 1.5) keeps 0.1 along x, and 1.5 along x is cut to 0.3. A claim across
        // the push or against it leaves nothing.
        guard.SpendCollisionAllowance(input, 10.0f + c.claimAt);
        EXPECT_NEAR(Vector3::Distance(input.PositionOffset, c.kept), 0.0f, 1e-5f) << c.name;
    }

    // Claims tick after tick spend one contact once: 40 m/s a tick gives 2 m/s in all.
    ServerInputGuard guard;
    guard.AllowCollisionResponse(push, 10.0f);
    Vector3 gained;
    for (int tick = 0; tick < 5; ++tick) {
        UserInput input;
        input.VelocityOffset = {40.0f, 0.0f, 0.0f};
        // The five ticks end 0.08 s after the contact, inside the 0.1 s window. Later claims thus
        // come to nothing because the allowance is spent, not because it has expired.
        guard.SpendCollisionAllowance(input, 10.0f + Step * static_cast<float>(tick));
        gained += input.VelocityOffset;
    }
    EXPECT_NEAR(Vector3::Distance(gained, push.LinearVelocityChange), 0.0f, 1e-5f);
}

TEST(ServerInputGuard, TimeStampsCountOnlyNearTheServersClock) {
    const float skew = ServerInputGuard::MaxTimeStampSkew;
    // Both ends of the range are included; 0.01 s beyond either end is refused. NaN must fail too,
    // so it may not slip through as merely not too far away.
    EXPECT_TRUE(ServerInputGuard::NearServerClock(100.0f - skew, 100.0f));
    EXPECT_TRUE(ServerInputGuard::NearServerClock(100.0f + skew, 100.0f));
    for (float stamp : {100.0f - skew - 0.01f, 100.0f + skew + 0.01f, -3e38f, 3e38f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(ServerInputGuard::NearServerClock(stamp, 100.0f)) << stamp;
    }
}

TEST(ServerInputGuard, TrustsItsOwnLatencyMeasureClamped) {
    struct Case {
        const char* name;
        bool measured;
        float measure;
        float estimate;
        float trusted;
    };
    const Case cases[] = {
        {"estimate before any measure", false, 0.0f, 0.12f, 0.12f},
        {"huge estimate", false, 0.0f, 30.0f, ServerInputGuard::MaxTrustedLatency},
        {"negative estimate", false, 0.0f, -1.0f, 0.0f},
        {"measure wins over estimate", true, 0.05f, 0.4f, 0.05f},
        {"huge measure", true, 9.0f, 0.1f, ServerInputGuard::MaxTrustedLatency},
        {"non-finite measure ignored", true, std::numeric_limits<float>::quiet_NaN(), 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        ServerInputGuard guard;
        // Without this call the guard has no measure of its own and falls back on the estimate.
        // Either value is held between 0 and MaxTrustedLatency, and a NaN measure counts as none.
        if (c.measured) guard.SetMeasuredLatency(c.measure);
        EXPECT_EQ(guard.TrustedLatency(c.estimate), c.trusted) << c.name;
    }
}

TEST(ServerInputGuard, TheFirstLatencySampleOnlyStartsTheHistory) {
    ServerInputGuard guard;
    guard.AddLatencySample(0.2f);
    // A single sample leaves the mean at 0.
    EXPECT_EQ(guard.LatencyMean(), 0.0f);
    guard.AddLatencySample(0.1f);
    // A sample this close to zero is left out: counted, it would pull the mean below the 0.2
    // expected after the next one.
    guard.AddLatencySample(0.000001f);
    guard.AddLatencySample(0.3f);
    EXPECT_FLOAT_EQ(guard.LatencyMean(), 0.2f);
    // Enough equal samples to fill the ring and push out all earlier ones, so the mean no longer
    // depends on them.
    for (int i = 0; i < ServerInputGuard::LatencySampleCount; ++i) guard.AddLatencySample(0.05f);
    EXPECT_FLOAT_EQ(guard.LatencyMean(), 0.05f) << "a ring of the last ten";
    // Samples beyond the time-stamp skew the server allows say nothing of the link; ten of the
    // highest float once summed to infinity.
    for (int i = 0; i < 10; ++i) guard.AddLatencySample(3e38f);
    guard.AddLatencySample(ServerInputGuard::MaxTimeStampSkew + 0.01f);
    // A stored NaN would turn the sum, and with it the mean, into NaN for as long as it stayed in
    // the ring.
    guard.AddLatencySample(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(guard.LatencyMean(), 0.05f);
}

}  // namespace
}  // namespace torvane
