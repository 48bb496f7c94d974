/*
 * Checks the byte layout of UserInput and who shares its multiplier set. One sample with known
 * numbers is serialized, and the tests then inspect the raw bytes, read them back or corrupt one
 * field at a time. The set sits behind a pointer, so comparing pointers tells a shared set from a
 * new one, while dereferencing compares the values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ByteWriter.h"
#include "foundation/core/Exceptions.h"
#include "simulation/UserInput.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

// The float at byte 4 * k equals k: PositionOffset.y is 6 and must sit at byte 24. The tick is an
// integer in the first four bytes and is checked apart.
UserInput SampleInput() {
    UserInput input;
    input.Tick = 5;
    input.Thrust = 1;
    input.SteeringAngle = 2;
    input.BrakeIntensity = 3;
    input.RubberBandFactor = 4;
    input.PositionOffset = {5, 6, 7};
    input.VelocityOffset = {8, 9, 10};
    input.AngVelOffset = {11, 12, 13};
    input.StatsFactor->Set(14, 15, 16, 17, 18);
    input.SlipStreamingFactor = 19;
    input.TimeStamp = 20;
    return input;
}

TEST(UserInput, WritesEightyFourBytesInWireOrder) {
    ByteWriter writer;
    SampleInput().Serialize(writer);
    ASSERT_EQ(writer.Size(), UserInput::WireSize);
    // One 4-byte tick and 20 floats make 21 * 4 = 84; the literal catches a WireSize that changes
    // along with the writer.
    ASSERT_EQ(writer.Size(), 84u);
    uint32_t tick;
    std::memcpy(&tick, writer.Data().data(), 4);
    EXPECT_EQ(tick, 5u);
    for (int k = 1; k <= 20; ++k) {
        float value;
        std::memcpy(&value, writer.Data().data() + 4 * k, 4);
        EXPECT_EQ(value, static_cast<float>(k)) << k;
    }
}

TEST(UserInput, ReadBackWritesIntoTheHeldMultiplierSet) {
    ByteWriter writer;
    SampleInput().Serialize(writer);
    UserInput read;
    // Keeps the pointer from before the read, to show later that Deserialize filled this set and
    // did not swap in another.
    const auto heldFactor = read.StatsFactor;
    ByteReader reader(writer.Data());
    read.Deserialize(reader);

    EXPECT_EQ(read.Tick, 5u);
    EXPECT_EQ(read.Thrust, 1);
    EXPECT_EQ(read.SteeringAngle, 2);
    EXPECT_EQ(read.BrakeIntensity, 3);
    EXPECT_EQ(read.RubberBandFactor, 4);
    EXPECT_EQ(read.PositionOffset, Vector3(5, 6, 7));
    EXPECT_EQ(read.VelocityOffset, Vector3(8, 9, 10));
    EXPECT_EQ(read.AngVelOffset, Vector3(11, 12, 13));
    EXPECT_EQ(*read.StatsFactor, PhysicsStatsFactor(14, 15, 16, 17, 18));
    EXPECT_EQ(read.StatsFactor, heldFactor);
    EXPECT_EQ(read.SlipStreamingFactor, 19);
    EXPECT_EQ(read.TimeStamp, 20);
}

TEST(UserInput, ResetKeepsTickAndTimeStampAndTakesAFreshMultiplierSet) {
    UserInput input = SampleInput();
    const auto oldFactor = input.StatsFactor;
    input.Reset();

    EXPECT_EQ(input.Tick, 5u);
    EXPECT_EQ(input.TimeStamp, 20);
    EXPECT_EQ(input.Thrust, 0);
    EXPECT_EQ(input.SteeringAngle, 0);
    EXPECT_EQ(input.BrakeIntensity, 0);
    // A multiplier, so its neutral value is 1 where the controls and offsets go to 0.
    EXPECT_EQ(input.RubberBandFactor, 1);
    EXPECT_EQ(input.SlipStreamingFactor, 0);
    EXPECT_EQ(input.PositionOffset, Vector3::Zero());
    EXPECT_EQ(input.VelocityOffset, Vector3::Zero());
    EXPECT_EQ(input.AngVelOffset, Vector3::Zero());
    EXPECT_NE(input.StatsFactor, oldFactor);
    EXPECT_EQ(*input.StatsFactor, PhysicsStatsFactor());
    EXPECT_EQ(*oldFactor, PhysicsStatsFactor(14, 15, 16, 17, 18)) << "whoever shared the old set keeps it";
}

TEST(UserInput, ClonesShareOneMultiplierSet) {
    const UserInput input = SampleInput();
    UserInput first = input.Clone();
    UserInput second;
    second.SetData(input);
    // The const input sees this change too: its constness covers the pointer, not the set behind
    // it.
    first.StatsFactor->Set(0.5f);
    EXPECT_EQ(second.StatsFactor->UAirDragCoeff(), 0.5f);
    EXPECT_EQ(input.StatsFactor->UTopSpeed(), 0.5f);
}

TEST(UserInput, RejectsNonFiniteValuesAndKeepsItsOwn) {
    // Starts at 1 because field 0 is the integer tick, which cannot hold a NaN.
    for (std::size_t field = 1; field <= 20; ++field) {
        ByteWriter writer;
        SampleInput().Serialize(writer);
        std::vector<uint8_t> bytes = writer.ToArray();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(bytes.data() + 4 * field, &nan, sizeof nan);

        UserInput read;
        ByteReader reader(bytes);
        EXPECT_THROW(read.Deserialize(reader), FormatException) << field;
        // The tick is first on the wire, so it stays 0 with a NaN in field 20 only if nothing is
        // stored before the whole message has passed.
        EXPECT_EQ(read.Tick, 0u);
        EXPECT_EQ(read.Thrust, 0);
        EXPECT_EQ(*read.StatsFactor, PhysicsStatsFactor());
    }
    UserInput local = SampleInput();
    EXPECT_TRUE(local.IsFinite());
    // The bad value lies in the set, so IsFinite has to look behind the pointer as well.
    local.StatsFactor->Set(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(local.IsFinite());
}

}  // namespace
}  // namespace torvane
