#include <gtest/gtest.h>

#include "support/RaceControllerRig.h"

namespace torvane {
namespace {

using testing::RaceControllerTest;

// On Harbour Loop the line is at the origin of the start straight, which runs along +x at
// z = 0 from x = -200 to 200.
const Vector3 Along = Vector3::Right();

TEST_F(RaceControllerTest, SlipstreamIsTheLargestOverTheCarsAheadAndNoneInTheCountdown) {
    struct Case {
        const char* name;
        RaceState::State state;
        float handedToCar3;
        float x;  // m along the straight, apart so that one case's trail is far from the next
    };
    const Case cases[] = {{"countdown", RaceState::State::Countdown, 0.0f, 60.0f}, {"racing", RaceState::State::Racing, 1.0f, 120.0f}};
    CreateRace(3);
    for (std::int16_t id : {1, 2, 3}) AddPlayer(id, id - 1);
    RunFor(0.1);
    race->StartCountDownServer([this] { race->StartRace(); }, MatchConfig::TotalCountdownTime);
    for (const Case& c : cases) {
        if (c.state == RaceState::State::Racing) RunUntil([this] { return State() == RaceState::State::Racing; }, 8.0);
        ASSERT_EQ(State(), c.state) << c.name;
        // Car 1 drives at 30 m/s for six steps, and its trail lays its first block where it
        // stops (a block every 0.1 s). Car 2 stands beside that block, car 3 right behind it:
        // 1 leads, 2 is next and leaves no trail, 3 is last.
        PlaceAt(1, {c.x, 0.0f, 0.0f}, Along);
        Car(1).Rb().velocity = Along * 30.0f;
        std::vector<UserInput> inputs = Batch(1, 6);
        // Outside the race the inputs are neutral, but the car still rolls on.
        Send(1, inputs);
        const Vector3 block = Car(1).Body().GroundPosition();
        PlaceAt(2, block + Vector3(-0.5f, 0.0f, 4.0f), Along);
        PlaceAt(3, block - Along * 2.0f, Along);
        RunFor(0.04);
        ASSERT_GT(Record(1).raceProgress, Record(2).raceProgress) << c.name;
        ASSERT_GT(Record(2).raceProgress, Record(3).raceProgress) << c.name;
        // A new block gives the full factor; the car directly ahead gives none.
        EXPECT_EQ(Record(3).state->SlipStreamingFactor, c.handedToCar3) << c.name;
        EXPECT_EQ(Record(2).state->SlipStreamingFactor, 0.0f) << c.name;
        EXPECT_EQ(Record(1).state->SlipStreamingFactor, 0.0f) << c.name;
    }
}

TEST_F(RaceControllerTest, AbilitiesStepOnlyWhileRacing) {
    CreateRace(3);
    AddPlayer(1, 0);
    AddPlayer(2, 1);
    race->StartCountDownServer([this] { race->StartRace(); }, MatchConfig::TotalCountdownTime);
    RunFor(6.9);
    ASSERT_EQ(State(), RaceState::State::Countdown);
    EXPECT_EQ(Record(1).Energy, 0.0f);
    EXPECT_EQ(Record(2).Energy, 0.0f);
    RunFor(1.1);
    ASSERT_EQ(State(), RaceState::State::Racing);
    // Energy charges every second by position.
    EXPECT_GT(Record(1).Energy, 0.0f);
    EXPECT_GT(Record(2).Energy, 0.0f);
}

}  // namespace
}  // namespace torvane
