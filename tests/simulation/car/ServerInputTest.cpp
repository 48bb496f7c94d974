/*
 * Sends hand-made client inputs to the server's copy of a player's car and checks how much of each
 * claim gets into the car's state. Input() stamps each one with the next tick and the current
 * fixed time, ServerReceiveInput takes or drops it, and the assertions read CurrentState() or the
 * rigid body. A dropped input leaves the state's Tick where it was, so Tick shows which input was
 * applied last. The server's clock stands still between inputs unless a test calls Wait.
 */
#include <gtest/gtest.h>

#include <limits>

#include "simulation/physics/CarInfo.h"
#include "simulation/physics/RigidBody.h"
#include "support/LogCapture.h"
#include "support/MathPrinters.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::Time;
using testing::CarKind;
using testing::RaceCarEnd;

class ServerInputTest : public testing::RaceCarTest {
protected:
    void SetUp() override {
        RaceCarTest::SetUp();
        car = &end.AddCar(CarKind::ServerPlayer);
    }

    // The tick is raised before use, so the first input carries 1 and is newer than the fresh
    // state's 0. Full thrust is the default, so an input that is wrongly applied also shows up as
    // movement.
    UserInput Input(float thrust = 1.0f) {
        UserInput input;
        input.Tick = ++tick;
        input.Thrust = thrust;
        input.TimeStamp = Time::fixedTime();
        return input;
    }

    // The server's fixed steps go on without the client's inputs.
    static void Wait(float seconds) {
        // The added half rounds to the nearest step: 0.1 / 0.02 + 0.5 gives 5.5 and thus 5 steps,
        // where a quotient a hair under 5 would otherwise be cut to 4.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) Step();
    }

    RaceCarEnd end;
    PlayerCarController* car = nullptr;
    uint32_t tick = 0;
};

TEST_F(ServerInputTest, IgnoresInputsThatAreNotNewerThanTheCarsState) {
    UserInput input = Input();
    car->ServerReceiveInput(input);
    ASSERT_EQ(car->CurrentState()->Tick, 1u);
    const Vector3 after = car->Rb().position;
    // Covers both the equal tick and the older one. Input() also advances the shared counter here,
    // which does no harm because the stamp is overwritten.
    for (uint32_t old : {1u, 0u}) {
        UserInput stale = Input();
        stale.Tick = old;
        car->ServerReceiveInput(stale);
    }
    EXPECT_EQ(car->CurrentState()->Tick, 1u);
    EXPECT_EQ(car->Rb().position, after);
}

TEST_F(ServerInputTest, TakesTheRubberBandAndAbilitiesFromTheServerNotTheClient) {
    auto abilities = std::make_shared<PhysicsStatsFactor>(1.25f, 1.0f, 1.0f, 1.0f, 1.0f);
    car->CurrentState()->RubberBandFactor = 0.8f;
    car->CurrentState()->StatsFactor = abilities;
    UserInput claim = Input();
    claim.RubberBandFactor = 2.0f;
    claim.StatsFactor->Set(3.0f);
    car->ServerReceiveInput(claim);

    // 38 x 1.25 x 0.8 is 38 m/s from the server's own factors; the claimed 3 and 2 would give 228.
    EXPECT_FLOAT_EQ(car->CurrentCarInfo().TopSpeed(), 38.0f * 1.25f * 0.8f);
    // Compares shared pointers, so the state must still hold the very same object, not just equal
    // numbers.
    EXPECT_EQ(car->CurrentState()->StatsFactor, abilities);
    EXPECT_EQ(car->CurrentState()->RubberBandFactor, 0.8f);
}

TEST_F(ServerInputTest, BoundsTheCollisionOffsetsTheClientClaims) {
    // High above the ground and without thrust, the car can gain speed along z only from the
    // claimed offsets.
    car->Rb().position = {0.0f, 50.0f, 0.0f};
    UserInput claim = Input(0.0f);
    claim.PositionOffset = {0.0f, 0.0f, 500.0f};
    claim.VelocityOffset = {0.0f, 0.0f, 1000.0f};
    car->ServerReceiveInput(claim);
    // The most that one input may move the car: the capped position offset plus one 0.02 s step at
    // the capped velocity offset, with 1 cm for rounding.
    EXPECT_LT(car->Rb().position.z, ServerInputGuard::MaxPositionOffset + ServerInputGuard::MaxVelocityOffset * 0.02f + 0.01f);
    EXPECT_LE(car->Rb().velocity.z, ServerInputGuard::MaxVelocityOffset + 0.01f);
}

TEST_F(ServerInputTest, AppliesNoMoreStepsThanItsOwnClockAllows) {
    testing::LogCapture log;
    // No fixed step runs inside this loop, so all 100 inputs meet the same server time and only
    // the slack lets some through.
    for (int i = 0; i < 100; ++i) {
        UserInput input = Input();
        car->ServerReceiveInput(input);
    }
    EXPECT_EQ(car->CurrentState()->Tick, static_cast<uint32_t>(ServerInputGuard::StepSlack));
    EXPECT_TRUE(log.Contains("the client is ahead of the server's clock"));
    EXPECT_EQ(log.Warnings().size(), 1u) << "a flood of drops logs once";

    Wait(0.1f);
    for (int i = 0; i < 10; ++i) {
        UserInput input = Input();
        car->ServerReceiveInput(input);
    }
    // The ten new inputs carry ticks 101 to 110. The five steps of Wait pay for 101 to 105 and the
    // rest are dropped, so the state stands at 110 - 5. The jump from the slack to 101 also shows
    // that gaps in the ticks are accepted.
    EXPECT_EQ(car->CurrentState()->Tick, tick - 5) << "five server steps, five more inputs";
}

TEST_F(ServerInputTest, DropsInputsWithNonFiniteValues) {
    testing::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    UserInput bad = Input();
    bad.AngVelOffset.y = nan;
    car->ServerReceiveInput(bad);
    UserInput worse = Input();
    // Infinity is tried in the stats factor because the whole input is refused for it, even though
    // the server uses its own factor anyway.
    worse.StatsFactor->Set(std::numeric_limits<float>::infinity());
    car->ServerReceiveInput(worse);
    EXPECT_EQ(car->CurrentState()->Tick, 0u);
    EXPECT_TRUE(log.Contains("not a finite number"));
    UserInput good = Input();
    car->ServerReceiveInput(good);
    // The good input has tick 3 while the state is still at 0: the two refused ones neither block
    // it nor count as received.
    EXPECT_EQ(car->CurrentState()->Tick, tick);
}

// The window is 2 x latency + 0.2 s. A clock sync latency of 0.2 s makes it 0.6 s, so a wait of
// 0.5 s is inside. A claimed 20 s would open it for 40.2 s, yet 1.3 s is already too late because
// the claim is capped; with a measured latency of 0 it is 0.2 s whatever the client claims.
TEST_F(ServerInputTest, AClaimedSlipstreamCountsOnlyWhileTheServerSawOneLately) {
    struct Case {
        const char* name;
        float clockSyncLatency;  // < 0: none measured
        float clientLatency;     // what the client's time stamps claim
        float wait;
        bool kept;
    };
    const Case cases[] = {
        {"within 2 x 0 + 0.2 s", -1.0f, 0.0f, 0.1f, true},
        {"beyond 2 x 0 + 0.2 s", -1.0f, 0.0f, 0.3f, false},
        {"the clock sync widens the window", 0.2f, 0.0f, 0.5f, true},
        {"claimed latency is capped", -1.0f, 20.0f, 1.3f, false},
        {"clock sync beats the claim", 0.0f, 20.0f, 0.3f, false},
    };
    for (const Case& c : cases) {
        PlayerCarController& server = end.AddCar(CarKind::ServerPlayer);
        if (c.clockSyncLatency >= 0.0f) server.SetClockSyncLatency(c.clockSyncLatency);
        server.ComputeLatency(c.clientLatency);
        for (int i = 0; i < 3; ++i) server.ComputeLatency(c.clientLatency);
        // The server's own sighting starts the window, so it has to come before the wait.
        server.SetSlipStreamingFactor(0.6f);
        Wait(c.wait);
        UserInput claim = Input();
        claim.SlipStreamingFactor = 0.9f;
        server.ServerReceiveInput(claim);
        // An accepted claim replaces the server's 0.6 with the client's 0.9; a refused one leaves
        // 0, not the old 0.6.
        EXPECT_EQ(server.CurrentState()->SlipStreamingFactor, c.kept ? 0.9f : 0.0f) << c.name;
    }
}

}  // namespace
}  // namespace torvane
