/*
 * Checks the 100-byte wire form of CarState, how copies share its multiplier set, and that a
 * failed read changes nothing. Two fields, LateralSpeed and Debug, stay off the wire, and the
 * tests follow them separately through reading, Clone and Set. A sample with numbered fields feeds
 * the layout, round-trip and corruption tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ByteWriter.h"
#include "foundation/core/Exceptions.h"
#include "simulation/car/CarState.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

CarState SampleState() {
    CarState state;
    // Outside the 1 to 24 run of the floats, since the tick is compared as an integer.
    state.Tick = 77;
    state.Position = {1, 2, 3};
    state.Velocity = {4, 5, 6};
    state.EulerAngles = {7, 8, 9};
    state.AngularVelocity = {10, 11, 12};
    state.SteeringAngle = 13;
    state.Latency = 14;
    state.Thrust = 15;
    state.BreakIntensity = 16;
    state.RubberBandFactor = 17;
    state.SlipStreamingFactor = 18;
    state.Timestamp = 19;
    state.StatsFactor->Set(20, 21, 22, 23, 24);
    // 99 and 98 appear in no float on the wire, so a local field written by mistake would break
    // the numbering or the size.
    state.LateralSpeed = 99;
    state.Debug = 98;
    return state;
}

// Copies the bytes instead of casting the pointer, which would break the aliasing rules and might
// be misaligned. The caller must leave four bytes after offset.
float FloatAt(std::span<const uint8_t> bytes, std::size_t offset) {
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(CarState, WritesHundredBytesInWireOrder) {
    ByteWriter writer;
    SampleState().Serialize(writer);
    ASSERT_EQ(writer.Size(), CarState::WireSize);
    // One tick and 24 floats: 25 * 4 = 100 bytes.
    ASSERT_EQ(writer.Size(), 100u);
    uint32_t tick;
    std::memcpy(&tick, writer.Data().data(), 4);
    EXPECT_EQ(tick, 77u);
    // The sample's values were chosen so that field k after the tick holds the float k.
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(FloatAt(writer.Data(), 4 * static_cast<std::size_t>(k)), static_cast<float>(k)) << k;
}

TEST(CarState, ReadBackKeepsSentFieldsAndTheReadersLocalOnes) {
    ByteWriter writer;
    SampleState().Serialize(writer);
    CarState read;
    // Differs from the sender's 99 and 98, so a local value that came across would be noticed.
    read.LateralSpeed = 5;
    read.Debug = 6;
    const auto heldFactor = read.StatsFactor;
    ByteReader reader(writer.Data());
    read.Deserialize(reader);

    EXPECT_EQ(read.Tick, 77u);
    EXPECT_EQ(read.Position, Vector3(1, 2, 3));
    EXPECT_EQ(read.Velocity, Vector3(4, 5, 6));
    EXPECT_EQ(read.EulerAngles, Vector3(7, 8, 9));
    EXPECT_EQ(read.AngularVelocity, Vector3(10, 11, 12));
    EXPECT_EQ(read.SteeringAngle, 13);
    EXPECT_EQ(read.Latency, 14);
    EXPECT_EQ(read.Thrust, 15);
    EXPECT_EQ(read.BreakIntensity, 16);
    EXPECT_EQ(read.RubberBandFactor, 17);
    EXPECT_EQ(read.SlipStreamingFactor, 18);
    EXPECT_EQ(read.Timestamp, 19);
    EXPECT_EQ(*read.StatsFactor, PhysicsStatsFactor(20, 21, 22, 23, 24));
    EXPECT_EQ(read.StatsFactor, heldFactor) << "the values go into the set the record already holds";
    EXPECT_EQ(read.LateralSpeed, 5);
    EXPECT_EQ(read.Debug, 6);
}

// Clone starts with Debug at 0 and Set leaves the target's own Debug alone, whereas Set does copy
// LateralSpeed. Both hand over the pointer to the multiplier set, so a change through one copy
// reaches the original.
TEST(CarState, CopiesShareTheMultiplierSetButNotDebug) {
    const CarState original = SampleState();
    CarState clone = original.Clone();
    CarState target;
    target.Debug = 3;
    target.Set(original);

    EXPECT_EQ(clone.StatsFactor, original.StatsFactor);
    EXPECT_EQ(target.StatsFactor, original.StatsFactor);
    EXPECT_EQ(clone.Debug, 0);
    EXPECT_EQ(target.Debug, 3);
    EXPECT_EQ(target.LateralSpeed, 99);
    clone.StatsFactor->Set(2.0f);
    EXPECT_EQ(original.StatsFactor->UTopSpeed(), 2.0f);
}

TEST(CarState, RejectsNonFiniteValuesAndKeepsItsOwn) {
    for (std::size_t field = 1; field <= 24; ++field) {
        // Infinity is tried as well as NaN, because a check for NaN alone would let it through.
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
            ByteWriter writer;
            SampleState().Serialize(writer);
            std::vector<uint8_t> bytes = writer.ToArray();
            std::memcpy(bytes.data() + 4 * field, &bad, sizeof bad);

            CarState read;
            ByteReader reader(bytes);
            EXPECT_THROW(read.Deserialize(reader), FormatException) << field;
            // The tick precedes the bad float in the message, so a reader that stored fields as it
            // went would already show 77 here.
            EXPECT_EQ(read.Tick, 0u);
            EXPECT_EQ(read.Position, Vector3::Zero());
            EXPECT_EQ(*read.StatsFactor, PhysicsStatsFactor());
        }
    }
}

TEST(CarState, ShortPayloadLeavesTheRecordAsItWas) {
    ByteWriter writer;
    SampleState().Serialize(writer);
    CarState read;
    // One byte short of 100: the tick and 23 floats are complete and only the last float is cut. A
    // reader that stored as it went would have filled nearly the whole record.
    ByteReader reader(writer.Data().first(99));
    EXPECT_THROW(read.Deserialize(reader), EndOfStreamException);
    EXPECT_EQ(read.Tick, 0u);
}

}  // namespace
}  // namespace torvane
