/*
 * Checks the byte form of RaceState and the defaults of MatchConfig. States built in memory go
 * through Serialize and Deserialize and are compared field by field, while most of the malformed
 * bodies are put together by hand with a ByteWriter. Those follow the wire order: a 16-bit state,
 * a float race time, a 32-bit car count with the cars, a flag for the lap time table and then the
 * table itself. If that order changes, the bodies must change with it, or they fail for another
 * reason than the one they test.
 */
#include <gtest/gtest.h>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ByteWriter.h"
#include "foundation/core/Exceptions.h"
#include "race/MatchConfig.h"
#include "race/RaceState.h"

namespace torvane {
namespace {

// Progress is the lap plus a quarter, so lap 3 gives 3.25, which a float holds exactly and which
// differs from the lap itself.
std::shared_ptr<RaceCarState> Car(std::int16_t id, int lap, int rank) {
    auto record = std::make_shared<RaceCarState>();
    record->clientId = id;
    record->lap = lap;
    record->rank = rank;
    record->raceProgress = static_cast<float>(lap) + 0.25f;
    return record;
}

// The check on the remaining bytes catches a Deserialize that stops short of what Serialize wrote,
// which comparing fields could miss.
RaceState RoundTrip(const RaceState& written) {
    ByteWriter writer;
    written.Serialize(writer);
    ByteReader reader(writer.Data());
    RaceState read;
    read.Deserialize(reader);
    EXPECT_EQ(reader.Remaining(), 0u);
    return read;
}

TEST(RaceStateTest, EmptyRaceIsStateTimeZeroCarsAndNoLapTimes) {
    RaceState state;
    state.SetCurrentState(RaceState::State::Countdown);
    state.RaceTime = 1.5f;
    ByteWriter writer;
    state.Serialize(writer);
    // State, race time, car count and lap table flag make 11 bytes. The null car table is written
    // as a count of zero and comes back as an empty table, whereas the absent lap table stays
    // null.
    EXPECT_EQ(writer.Size(), 2u + 4u + 4u + 1u);

    const RaceState read = RoundTrip(state);
    EXPECT_EQ(read.CurrentState(), RaceState::State::Countdown);
    EXPECT_FLOAT_EQ(read.RaceTime, 1.5f);
    ASSERT_NE(read.carStates, nullptr);
    EXPECT_EQ(read.carStates->Count(), 0u);
    EXPECT_EQ(read.raceEndLapTimes, nullptr);
}

TEST(RaceStateTest, CarsAndLapTimesRoundTripInOrder) {
    RaceState state;
    state.SetCurrentState(RaceState::State::Finished);
    state.carStates = std::make_shared<RaceState::CarStates>();
    // 14 goes in before 11, so a table that sorted its ids would fail the checks on the first
    // entry.
    state.carStates->Add(14, Car(14, 3, 2));
    state.carStates->Add(11, Car(11, 3, 1));
    state.raceEndLapTimes = std::make_shared<RaceState::LapTimes>();
    state.raceEndLapTimes->Add(14, {31.25f, 30.5f, 30.75f});
    // A car without lap times keeps its entry, with an empty list.
    state.raceEndLapTimes->Add(11, {});

    const RaceState read = RoundTrip(state);
    ASSERT_EQ(read.carStates->Count(), 2u);
    EXPECT_EQ(read.carStates->begin()->first, 14);
    EXPECT_EQ(read.carStates->At(11)->rank, 1);
    EXPECT_FLOAT_EQ(read.carStates->At(14)->raceProgress, 3.25f);
    ASSERT_NE(read.raceEndLapTimes, nullptr);
    EXPECT_EQ(read.raceEndLapTimes->At(14), (std::vector<float>{31.25f, 30.5f, 30.75f}));
    EXPECT_TRUE(read.raceEndLapTimes->At(11).empty());
    EXPECT_EQ(read.raceEndLapTimes->begin()->first, 14);
}

TEST(RaceStateTest, BodyWithoutLapTimesKeepsExistingTable) {
    RaceState written;
    ByteWriter writer;
    written.Serialize(writer);

    RaceState read;
    // The body's lap table flag is false, and that must leave the reader's own table alone, not
    // clear it.
    read.raceEndLapTimes = std::make_shared<RaceState::LapTimes>();
    ByteReader reader(writer.Data());
    read.Deserialize(reader);
    EXPECT_NE(read.raceEndLapTimes, nullptr);
}

TEST(RaceStateTest, BadBodiesFailAndLeaveStateWhole) {
    auto duplicate = [] {
        RaceState state;
        state.carStates = std::make_shared<RaceState::CarStates>();
        state.carStates->Add(1, Car(1, 0, 1));
        state.carStates->Add(2, Car(1, 0, 2));  // the second record carries id 1 too
        ByteWriter writer;
        state.Serialize(writer);
        return writer.ToArray();
    }();
    auto badState = [] {
        ByteWriter writer;
        // The rest of this body is a valid empty race, so only the state value can make it fail.
        writer.Write(static_cast<std::uint16_t>(6));
        writer.Write(0.0f);
        writer.Write(static_cast<std::int32_t>(0));
        writer.Write(false);
        return writer.ToArray();
    }();
    auto hugeCount = [] {
        ByteWriter writer;
        writer.Write(static_cast<std::uint16_t>(3));
        writer.Write(0.0f);
        // The body ends right after the count, with no car to back it up.
        writer.Write(static_cast<std::int32_t>(1000000));
        return writer.ToArray();
    }();
    auto hugeLapCount = [] {
        ByteWriter writer;
        writer.Write(static_cast<std::uint16_t>(4));
        writer.Write(0.0f);
        writer.Write(static_cast<std::int32_t>(0));
        writer.Write(true);
        writer.Write(static_cast<std::int32_t>(1));
        writer.Write(static_cast<std::int16_t>(3));
        writer.Write(static_cast<std::int32_t>(-1));
        return writer.ToArray();
    }();

    // The preset 9 differs from the 0 in the hand-written bodies, so a race time stored before the
    // failure would show. The last body fails latest, after its state, time and car count were
    // read, so Deserialize may change the object only once the whole body has proved good.
    for (const auto& body : {duplicate, badState, hugeCount, hugeLapCount}) {
        RaceState read;
        read.RaceTime = 9.0f;
        ByteReader reader(body);
        EXPECT_ANY_THROW(read.Deserialize(reader));
        EXPECT_EQ(read.CurrentState(), RaceState::State::Ready);
        EXPECT_FLOAT_EQ(read.RaceTime, 9.0f);
        EXPECT_EQ(read.carStates, nullptr);
    }
}

TEST(MatchConfigTest, DefaultsAndCountdownConstants) {
    const MatchConfig config;
    EXPECT_EQ(config.GameMode, GameMode::Versus);
    EXPECT_EQ(config.NumberOfLaps, 0);
    EXPECT_EQ(config.MatchId, UniqueId::Empty);
    EXPECT_EQ(config.TourId, UniqueId::Empty);
    EXPECT_EQ(config.AbilityConfig, nullptr);
    EXPECT_FLOAT_EQ(MatchConfig::TotalCountdownTime, 7.0f);
}

}  // namespace
}  // namespace torvane
