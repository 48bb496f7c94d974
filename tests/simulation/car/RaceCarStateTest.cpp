/*
 * Pins the byte layout of a race record and how it is read back. SampleRecord builds a record with
 * chosen array lengths and Bytes serializes it; the tests then compare sizes and offsets, read the
 * bytes into another record, or spoil them first and expect a FormatException that leaves the
 * target as it was. The last test covers the lap event, which does not touch the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ByteWriter.h"
#include "foundation/core/Exceptions.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {
namespace {

// Ids differ only in their last part, so n alone decides whether two of them are equal.
UniqueId IdNumber(uint8_t n) { return UniqueId(0x11111111u, uint16_t{2}, uint16_t{3}, 4, 5, 6, 7, 8, 9, 10, n); }

// The fractions used are exact in binary, so the tests can compare floats with plain equality
// after a round trip. Cooldown i holds i + 0.5, which makes the last of n cooldowns n - 0.5; the
// ids are numbered from 0.
RaceCarState SampleRecord(int cooldowns, int affecting) {
    RaceCarState record;
    record.lap = 2;
    record.rank = 3;
    record.lapTime = 4.5f;
    record.lastLapTime = 6.5f;
    record.clientId = 7;
    record.raceProgress = 2.25f;
    record.state->Tick = 40;
    record.finished = true;
    record.Energy = 0.75f;
    for (int i = 0; i < cooldowns; ++i) record.AbilitiesCooldown.push_back(static_cast<float>(i) + 0.5f);
    for (int i = 0; i < affecting; ++i) record.AffectingIds.push_back(IdNumber(static_cast<uint8_t>(i)));
    return record;
}

std::vector<uint8_t> Bytes(const RaceCarState& record) {
    ByteWriter writer;
    record.Serialize(writer);
    return writer.ToArray();
}

// Overwrites four bytes in place and leaves the length alone, so a count can be made to disagree
// with the data behind it. The caller must keep offset + 4 within the vector, as nothing is
// checked here.
void PutInt(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); }

// Everything before this point has a fixed size: the energy starts at 123 and takes four bytes.
// The id count has no such constant because it moves with the cooldowns, sitting at 131 + 4 *
// cooldowns.
constexpr std::size_t CooldownCountOffset = 127;

TEST(RaceCarState, WireSizeGrowsByFourPerCooldownAndSixteenPerId) {
    struct Case {
        int cooldowns;
        int affecting;
        std::size_t size;
    };
    // The empty record takes 135 bytes: 127 up to the cooldown count, then two counts of four
    // bytes, which are written even for empty arrays. With 3 cooldowns and 2 ids it is 135 + 12 +
    // 32 = 179.
    for (const Case c : {Case{0, 0, 135}, Case{3, 0, 147}, Case{0, 1, 151}, Case{3, 2, 179}, Case{2, 30, 623}}) {
        EXPECT_EQ(Bytes(SampleRecord(c.cooldowns, c.affecting)).size(), c.size) << c.cooldowns << " " << c.affecting;
        EXPECT_EQ(c.size,
                  RaceCarState::BaseWireSize + 4u * static_cast<std::size_t>(c.cooldowns) + 16u * static_cast<std::size_t>(c.affecting));
    }
}

TEST(RaceCarState, LaysOutItsFieldsAroundTheCarState) {
    const std::vector<uint8_t> bytes = Bytes(SampleRecord(2, 1));
    int32_t lap, rank, cooldownCount, affectingCount;
    int16_t clientId;
    uint32_t stateTick;
    float energy, firstCooldown;
    // Fields are packed without padding, so the tick, for one, starts at 22. Copying the bytes
    // avoids reading an unaligned value through a pointer.
    std::memcpy(&lap, &bytes[0], 4);
    std::memcpy(&rank, &bytes[4], 4);
    std::memcpy(&clientId, &bytes[16], 2);
    std::memcpy(&stateTick, &bytes[22], 4);
    std::memcpy(&energy, &bytes[123], 4);
    std::memcpy(&cooldownCount, &bytes[CooldownCountOffset], 4);
    std::memcpy(&firstCooldown, &bytes[131], 4);
    // Two cooldowns fill 131 to 138, which puts the id count at 139 and the only id at 143 to 158,
    // the end of the record.
    std::memcpy(&affectingCount, &bytes[139], 4);
    EXPECT_EQ(lap, 2);
    EXPECT_EQ(rank, 3);
    EXPECT_EQ(clientId, 7);
    EXPECT_EQ(stateTick, 40u);
    EXPECT_EQ(bytes[122], 1) << "finished";
    EXPECT_EQ(energy, 0.75f);
    EXPECT_EQ(cooldownCount, 2);
    EXPECT_EQ(firstCooldown, 0.5f);
    EXPECT_EQ(affectingCount, 1);
    EXPECT_EQ(UniqueId(std::span<const uint8_t>(bytes).subspan(143, 16)), IdNumber(0));
}

TEST(RaceCarState, ReadsIntoItsOwnStateAndMultiplierSet) {
    const std::vector<uint8_t> bytes = Bytes(SampleRecord(3, 25));
    RaceCarState read;
    // These copies remember which objects the record held. Deserialize must fill them in place, so
    // that whoever shares the pointers sees the new values.
    const auto heldState = read.state;
    const auto heldFactor = read.state->StatsFactor;
    ByteReader reader(bytes);
    read.Deserialize(reader);

    EXPECT_EQ(read.state, heldState);
    EXPECT_EQ(read.state->StatsFactor, heldFactor);
    EXPECT_EQ(read.state->Tick, 40u);
    EXPECT_EQ(read.lap, 2);
    EXPECT_EQ(read.raceProgress, 2.25f);
    EXPECT_TRUE(read.finished);
    EXPECT_EQ(read.AbilitiesCooldown, (std::vector<float>{0.5f, 1.5f, 2.5f}));
    ASSERT_EQ(read.AffectingIds.size(), 25u) << "the initial capacity is no limit";
    EXPECT_EQ(read.AffectingIds[24], IdNumber(24));
}

TEST(RaceCarState, ZeroCooldownCountKeepsTheArrayAndIdsAreReplaced) {
    RaceCarState read = SampleRecord(3, 4);
    const std::vector<uint8_t> bytes = Bytes(SampleRecord(0, 1));
    ByteReader reader(bytes);
    read.Deserialize(reader);
    // A count of 0 leaves the three old cooldowns standing, while the four old ids give way to the
    // one that was sent. A sender therefore cannot clear the cooldowns with an empty array.
    EXPECT_EQ(read.AbilitiesCooldown.size(), 3u);
    ASSERT_EQ(read.AffectingIds.size(), 1u);
}

TEST(RaceCarState, LaterCountSizesTheCooldownArray) {
    RaceCarState read;
    // One record reads all three payloads, so its array has to grow from 2 to 5 and then shrink to
    // 1.
    for (int count : {2, 5, 1}) {
        const std::vector<uint8_t> bytes = Bytes(SampleRecord(count, 0));
        ByteReader reader(bytes);
        read.Deserialize(reader);
        ASSERT_EQ(read.AbilitiesCooldown.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(read.AbilitiesCooldown.back(), static_cast<float>(count) - 0.5f);
    }
}

TEST(RaceCarState, RejectsCountsThePayloadCannotHold) {
    struct Case {
        const char* name;
        std::size_t offset;
        int32_t count;
    };
    // A record with one cooldown and one id: the cooldown count sits at 127, the id count at 135.
    const Case cases[] = {
        {"negative cooldowns", CooldownCountOffset, -1},
        {"huge cooldowns", CooldownCountOffset, 0x3FFFFFFF},
        {"cooldowns eating the id count", CooldownCountOffset, 5},
        {"negative ids", 135, -3},
        {"huge ids", 135, 0x7FFFFFFF},
        {"one id too many", 135, 2},
    };
    // The huge counts would wrap in 32-bit signed sizes: 0x3FFFFFFF * 4 becomes -4 and 0x7FFFFFFF
    // * 16 becomes -16. Five cooldowns do fit the 24 bytes that follow their count, but the id
    // count would then come from the last four bytes of the id. Two ids need 32 bytes where 16 are
    // left.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Bytes(SampleRecord(1, 1));
        PutInt(bytes, c.offset, c.count);
        // The target differs from the payload in its lap and in both array lengths. The lap is the
        // first field on the wire, so a reader that stored fields as it went would already have
        // replaced the 9 before it met the bad count.
        RaceCarState read = SampleRecord(2, 3);
        read.lap = 9;
        ByteReader reader(bytes);
        EXPECT_THROW(read.Deserialize(reader), FormatException) << c.name;
        EXPECT_EQ(read.lap, 9) << c.name;
        EXPECT_EQ(read.state->Tick, 40u) << c.name;
        EXPECT_EQ(read.AbilitiesCooldown.size(), 2u) << c.name;
        EXPECT_EQ(read.AffectingIds.size(), 3u) << c.name;
    }
}

TEST(RaceCarState, RejectsNonFiniteStandings) {
    // The offsets take in floats on both sides of the car state, the first cooldown at 131, and,
    // at 26, the four bytes that follow the tick inside the car state.
    for (std::size_t offset : {std::size_t{8}, std::size_t{18}, std::size_t{123}, std::size_t{131}, std::size_t{26}}) {
        std::vector<uint8_t> bytes = Bytes(SampleRecord(1, 0));
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(bytes.data() + offset, &nan, 4);
        RaceCarState read;
        ByteReader reader(bytes);
        EXPECT_THROW(read.Deserialize(reader), FormatException) << offset;
        // -1 is the lap of a new record, whereas the payload carries 2, so nothing was stored
        // before the exception.
        EXPECT_EQ(read.lap, -1);
        EXPECT_TRUE(read.AbilitiesCooldown.empty());
    }
}

TEST(RaceCarState, LappedCallsSubscribersWithTheClientId) {
    RaceCarState record;
    record.clientId = 12;
    std::vector<int16_t> seen;
    const auto token = record.EventLapped.Subscribe([&](int16_t id) { seen.push_back(id); });
    record.Lapped();
    record.EventLapped.Unsubscribe(token);
    // Runs after the unsubscribe, so a second 12 in the list would mean that the token did not
    // remove the handler.
    record.Lapped();
    EXPECT_EQ(seen, std::vector<int16_t>{12});
}

}  // namespace
}  // namespace torvane
