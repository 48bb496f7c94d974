/*
 * Checks that a client car which predicts its own steps ends up where the server's car is. The
 * first tests run both ends over delayed links that drop or stall messages, while the server
 * changes the car in ways the client cannot know. The reconciliation tests use one client car and
 * feed it states made from its own buffer. There the pairs of input and state show which were
 * dropped, kept or replayed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/physics/RigidBody.h"
#include "support/MathPrinters.h"
#include "support/RaceCarRig.h"
#include "support/TwoEndMatch.h"

namespace torvane {
namespace {

using testing::CarKind;
using testing::RaceCarEnd;
using testing::TwoEndMatch;

class ClientPredictionTest : public testing::RaceCarTest {
protected:
    // Drives a weaving lap of 6 s, then brakes to a stand and waits for the last messages.
    static void Race(TwoEndMatch& match, int drivingSteps = 300, int stoppingSteps = 250) {
        // At 0.02 s a step, the default 300 and 250 steps are 6 s of driving and 5 s of stopping.
        for (int i = 0; i < drivingSteps + stoppingSteps; ++i) {
            Step([&] {
                if (match.step < drivingSteps) {
                    // The steering swings between -12 and 12 degrees, inside the 25 degree limit,
                    // and repeats about every 209 steps (2 * pi / 0.03).
                    match.StepBoth(1.0f, 12.0f * std::sin(static_cast<float>(match.step) * 0.03f), 0.0f);
                } else {
                    match.StepBoth(0.0f, 0.0f, 1.0f);
                }
            });
        }
    }

    // The server has its own say the client cannot predict: a rubber band from step 100 and a
    // push from a car only the server saw at step 150.
    static void ServerAuthority(TwoEndMatch& match) {
        // The function is stored in the very match it refers to, so the match must not be copied
        // or moved afterwards.
        match.serverStep = [&match](PlayerCarController& car) {
            // Set again on each step from 100 on, so the band holds for the rest of the race; the
            // push below happens once.
            if (match.step >= 100) car.CurrentState()->RubberBandFactor = 0.9f;
            if (match.step == 150) car.Rb().velocity += Vector3(6.0f, 0.0f, 0.0f);
        };
    }
};

TEST_F(ClientPredictionTest, ConvergesOnTheServersCarWhateverTheDelay) {
    struct Case {
        const char* name;
        float delay;
        int droppedState;
        int droppedInputs;
    };
    // The last two columns are the number of the message to lose on the way down and on the way
    // up; -1 loses none.
    const Case cases[] = {
        {"no delay", 0.0f, -1, -1},
        {"100 ms each way", 0.1f, -1, -1},
        {"300 ms each way", 0.3f, -1, -1},
        {"a dropped state", 0.1f, 31, -1},
        {"a dropped state right after the push", 0.1f, 30, -1},
        {"a dropped input message", 0.1f, -1, 40},
    };
    for (const Case& c : cases) {
        TwoEndMatch match;
        match.up.delay = match.down.delay = c.delay;
        match.down.dropped = {c.droppedState};
        match.up.dropped = {c.droppedInputs};
        ServerAuthority(match);
        Race(match);

        EXPECT_LT(match.Distance(), 0.15f) << c.name;
        // Guards the distance check: two cars that were never disturbed would agree without any
        // correction.
        EXPECT_GT(std::fabs(match.serverCar.Rb().position.x), 2.0f) << c.name << ": the push moved the car";
        EXPECT_LE(match.maxPendingPairs, ReconciliationBuffer::Capacity) << c.name;
        // The limit is two send intervals, the steps of a round trip and 2 spare. With 0.1 s each
        // way the round trip adds about 0.2 / 0.02 = 10 steps.
        EXPECT_LT(match.local.InputStates().Count(), 2 * TwoEndMatch::SendEverySteps + static_cast<int>(2 * c.delay / 0.02f) + 2)
            << c.name << ": acknowledged pairs leave the buffer";
    }
}

TEST_F(ClientPredictionTest, AStalledServerNeitherGrowsTheBufferNorBlocksRecovery) {
    struct Case {
        const char* name;
        bool stallDown;
    };
    for (const Case c : {Case{"states stall for 3 s", true}, Case{"inputs stall for 3 s", false}}) {
        TwoEndMatch match;
        match.up.delay = match.down.delay = 0.1f;
        testing::DelayedLink& stalled = c.stallDown ? match.down : match.up;
        // The stall lasts from 1 s to 4 s into the race, so the rubber band at step 100 (2 s) and
        // the push at step 150 (3 s) both fall inside it.
        stalled.stallFrom = platform::engine::Time::fixedTime() + 1.0f;
        stalled.stallUntil = stalled.stallFrom + 3.0f;
        ServerAuthority(match);
        // 350 driving steps are 7 s, which leaves 3 s of driving and 6 s of stopping to recover
        // after the stall.
        Race(match, 350, 300);

        // Three seconds are 150 unacknowledged steps. Equality shows that the stall really filled
        // the buffer and that the limit held.
        EXPECT_EQ(match.maxPendingPairs, ReconciliationBuffer::Capacity) << c.name << ": full, never beyond";
        EXPECT_LT(match.Distance(), 0.15f) << c.name;
    }
}

TEST_F(ClientPredictionTest, IgnoresServerStatesThatAreNotNewer) {
    RaceCarEnd end;
    PlayerCarController& car = end.AddCar(CarKind::LocalOnline);
    CarState newer;
    newer.Tick = 10;
    newer.RubberBandFactor = 0.8f;
    car.ClientReceiveState(newer);
    // The same tick counts as not newer, so 10 is refused just like 9; if either were taken, the
    // factor would read 1.3.
    for (uint32_t tick : {10u, 9u}) {
        CarState older;
        older.Tick = tick;
        older.RubberBandFactor = 1.3f;
        car.ClientReceiveState(older);
    }
    car.SetInput(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(car.CurrentInput().RubberBandFactor, 0.8f) << "the server's factors reach the next input";
}

// One client car without a server: each test predicts ten ticks, hands in a state built from the
// car's own history, predicts once more and then looks at the buffer.
class ReconciliationTest : public ClientPredictionTest {
protected:
    void SetUp() override {
        // The scene set up by the base has to exist before a car is added. The pointer stays
        // usable as long as end holds the car.
        ClientPredictionTest::SetUp();
        car = &end.AddCar(CarKind::LocalOnline);
    }

    // Predicts ten ticks driving straight on.
    void PredictTenTicks() {
        Settle(*car);
        for (int i = 0; i < 10; ++i)
            Step([&] {
                car->SetInput(1.0f, 0.0f, 0.0f);
                car->UpdatePhysicsClient();
            });
    }

    // The saved state of a tick, as the server would report it, moved by offset.
    CarState ServerStateOf(uint32_t tick, Vector3 offset) {
        // The index is used unchecked, so the tick must still be in the buffer. Position is the
        // clone's own value and can be moved, but the multiplier set is shared with the saved
        // state.
        const int index = car->InputStates().FindInputIndex(tick);
        CarState state = car->InputStates()[index].State.Clone();
        state.Position += offset;
        return state;
    }

    // Called after ClientReceiveState and before the checks. It appends one pair, so the
    // previously last pair is found at Count() - 2.
    void PredictOneMore() {
        Step([&] {
            car->SetInput(1.0f, 0.0f, 0.0f);
            car->UpdatePhysicsClient();
        });
    }

    RaceCarEnd end;
    PlayerCarController* car = nullptr;
};

TEST_F(ReconciliationTest, AStateWithinTheToleranceDropsThePairsAndReplaysNothing) {
    PredictTenTicks();
    const uint32_t first = car->InputStates()[0].Input.Tick;
    const Vector3 savedLast = car->InputStates()[car->InputStates().Count() - 1].State.Position;
    // Acknowledges the fourth pair with an error of 0.1 m. The pairs first to first + 3 go, which
    // makes first + 4 the oldest.
    car->ClientReceiveState(ServerStateOf(first + 3, {0.1f, 0.0f, 0.0f}));
    PredictOneMore();
    EXPECT_EQ(car->InputStates()[0].Input.Tick, first + 4);
    EXPECT_EQ(car->InputStates()[car->InputStates().Count() - 2].State.Position, savedLast) << "nothing rewritten";
}

TEST_F(ReconciliationTest, AMismatchReplaysEveryLaterPairAndRewritesItsState) {
    PredictTenTicks();
    const uint32_t first = car->InputStates()[0].Input.Tick;
    const int count = car->InputStates().Count();
    const Vector3 savedLast = car->InputStates()[count - 1].State.Position;
    const std::size_t unsent = car->InputBuffer().size();
    // 0.5 m is beyond the tolerance, so the remaining pairs are stepped again from the server's
    // position.
    car->ClientReceiveState(ServerStateOf(first, {0.5f, 0.0f, 0.0f}));
    PredictOneMore();
    // One pair is acknowledged and one is added, so the count stays the same.
    ASSERT_EQ(car->InputStates().Count(), count);
    // The car drives straight on, so the sideways error of 0.5 m carries through the replay
    // unchanged.
    EXPECT_NEAR(car->InputStates()[count - 2].State.Position.x, savedLast.x + 0.5f, 0.02f) << "replayed from the server's state";
    EXPECT_NEAR(car->Rb().position.x, savedLast.x + 0.5f, 0.05f);
    EXPECT_EQ(car->InputBuffer().size(), unsent + 1) << "a replay sends nothing again";
}

TEST_F(ReconciliationTest, AStateOfAnUnbufferedTickChangesNothing) {
    PredictTenTicks();
    const int count = car->InputStates().Count();
    CarState unknown = ServerStateOf(car->InputStates()[count - 1].Input.Tick, {5.0f, 0.0f, 0.0f});
    // Newer than everything predicted, so it is not refused as old; it simply has no pair to be
    // compared with.
    unknown.Tick += 100;
    const Vector3 before = car->Rb().position;
    car->ClientReceiveState(unknown);
    PredictOneMore();
    EXPECT_EQ(car->InputStates().Count(), count + 1);
    // One step moves the car far less than 1 m, whereas adopting the state would have thrown it 5
    // m sideways.
    EXPECT_LT(Vector3::Distance(car->Rb().position, before), 1.0f);
}

TEST_F(ReconciliationTest, EulerAnglesAreComparedAsPlainDegrees) {
    PredictTenTicks();
    const uint32_t first = car->InputStates()[0].Input.Tick;
    CarState wrapped = ServerStateOf(first, Vector3::Zero());
    const int count = car->InputStates().Count();
    // Like 359.95 against 0.05: the same heading, yet a mismatch.
    const float savedYaw = car->InputStates()[0].State.EulerAngles.y;
    // Adds or subtracts so that the angle stays between 0 and 360: a saved 0 becomes 359.9. The
    // headings are 0.1 degrees apart, but the plain difference is 359.9, and with the position
    // unchanged only the angle can cause the replay.
    wrapped.EulerAngles.y = savedYaw < 180.0f ? savedYaw + 359.9f : savedYaw - 359.9f;
    const Vector3 savedLast = car->InputStates()[count - 1].State.EulerAngles;
    car->ClientReceiveState(wrapped);
    PredictOneMore();
    EXPECT_NE(car->InputStates()[count - 2].State.EulerAngles.y, savedLast.y) << "replayed";
}

}  // namespace
}  // namespace torvane
