#include <gtest/gtest.h>

#include <limits>

#include "simulation/car/ServerInputGuard.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

constexpr float Step = 0.02f;

TEST(ServerInputGuard, AllowsTheSlackAtOnceAndThenOneStepPerServerStep) {
    ServerInputGuard guard;
    int accepted = 0;
    while (guard.TakeStep(10.0f, Step)) ++accepted;
    EXPECT_EQ(accepted, ServerInputGuard::StepSlack);
    EXPECT_TRUE(guard.TakeStep(10.0f + Step, Step));
    EXPECT_FALSE(guard.TakeStep(10.0f + Step, Step));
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
    EXPECT_EQ(accepted, serverSteps - 1 + ServerInputGuard::StepSlack);
}

TEST(ServerInputGuard, IdleTimeSavesNoMoreThanTheSlack) {
    ServerInputGuard guard;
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
    EXPECT_NEAR(input.VelocityOffset.x / input.VelocityOffset.z, -0.75f, 1e-5f);
    EXPECT_EQ(input.AngVelOffset, Vector3(0.0f, 1.0f, 0.0f)) << "within the bound: as sent";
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
        if (c.measured) guard.SetMeasuredLatency(c.measure);
        EXPECT_EQ(guard.TrustedLatency(c.estimate), c.trusted) << c.name;
    }
}

}  // namespace
}  // namespace torvane
