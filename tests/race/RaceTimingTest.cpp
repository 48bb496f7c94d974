/*
 * Pins the clock rules of a race: when waiting gives up, which line crossings yield lap times and
 * what ends a race after its first finisher. Each test sets up a race through the rig, advances
 * simulated time and reads the state or a car's record in between. Limits are probed just before
 * and just after they fall due.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/RaceControllerRig.h"

namespace torvane {
namespace {

using testing::RaceControllerTest;

TEST_F(RaceControllerTest, WaitingAbortsAfterSixtySecondsAndReadyDoesNotCount) {
    CreateRace(3);
    // If these ten seconds in Ready counted, the race would already abort during the 59.9 s run
    // below.
    RunFor(10.0);
    ASSERT_EQ(State(), RaceState::State::Ready);
    AddPlayer(1, 0);
    ASSERT_EQ(State(), RaceState::State::Waiting);
    RunFor(59.9);
    EXPECT_EQ(State(), RaceState::State::Waiting);
    RunFor(0.2);
    EXPECT_EQ(State(), RaceState::State::Aborted);
}

TEST_F(RaceControllerTest, FourLineCrossingsGiveThreeLapTimes) {
    CreateRace(3);
    AddPlayer(1, 0);
    AddPlayer(2, 1);
    CountDownAndStart();
    RunFor(1.0);
    // The first crossing after the start only takes the lap from -1 to 0; its time runs on.
    Cross(1);
    EXPECT_EQ(Record(1).lap, 0);
    EXPECT_EQ(race->CarLapTimes()->Find(1), nullptr);
    // The first lap runs from the start: 1 s, the first crossing's 0.04 s, then 0.2 s round
    // and 2 s parked.
    DriveLap(1, 2.0);
    DriveLap(1, 4.0);
    EXPECT_FALSE(Record(1).finished);
    DriveLap(1, 1.0);
    EXPECT_TRUE(Record(1).finished);
    EXPECT_EQ(Record(1).lap, 3);
    const std::vector<float> times = *race->CarLapTimes()->Find(1);
    ASSERT_EQ(times.size(), 3u);
    // The later laps are 0.2 s of driving plus the time parked: 4 + 0.2 and 1 + 0.2.
    const float expected[] = {3.24f, 4.2f, 1.2f};
    for (std::size_t lap = 0; lap < 3; ++lap) EXPECT_NEAR(times[lap], expected[lap], 0.03f) << "lap " << lap + 1;
    // A finished car's lap timer runs on; its recorded times stay.
    const float lapTime = Record(1).lapTime;
    RunFor(1.0);
    EXPECT_NEAR(Record(1).lapTime, lapTime + 1.0f, 0.03f);
    EXPECT_EQ(*race->CarLapTimes()->Find(1), times);
}

TEST_F(RaceControllerTest, RaceFinishesTenSecondsAfterTheFirstFinisher) {
    CreateRace(1);
    AddPlayer(1, 0);
    AddPlayer(2, 1);
    CountDownAndStart();
    Cross(1);
    DriveLap(1);
    ASSERT_TRUE(Record(1).finished);
    // Car 2 never crosses the line, so only the deadline can end this race, between 9.9 s and 10.1
    // s after car 1 finished.
    RunFor(9.9);
    EXPECT_EQ(State(), RaceState::State::Racing) << "car 2 still has time";
    RunFor(0.2);
    EXPECT_EQ(State(), RaceState::State::Finished);
    EXPECT_FALSE(Record(2).finished);
    ASSERT_NE(race->CurrentState()->raceEndLapTimes, nullptr);
    // A car that completed no lap has no entry at all, not an empty list.
    EXPECT_EQ(race->CurrentState()->raceEndLapTimes->Find(2), nullptr);
}

TEST_F(RaceControllerTest, RaceFinishesWithItsLastCarBeforeTheDeadline) {
    CreateRace(1);
    AddPlayer(1, 0);
    AddPlayer(2, 1);
    CountDownAndStart();
    Cross(1);
    Cross(2);
    DriveLap(1);
    // Only about three of the ten seconds are used up, so the finish below comes from car 2, not
    // from the deadline.
    RunFor(3.0);
    ASSERT_EQ(State(), RaceState::State::Racing);
    DriveLap(2);
    EXPECT_EQ(State(), RaceState::State::Finished) << "in the step car 2 crossed the line";
    EXPECT_EQ(race->CurrentState()->raceEndLapTimes->Count(), 2u);
}

}  // namespace
}  // namespace torvane
