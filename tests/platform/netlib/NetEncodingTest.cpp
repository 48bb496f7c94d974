/*
 * Pins the byte layout of two encodings and what their readers do with bad input. The Net pair is
 * little-endian and is checked against fixed bytes; the Legacy pair is big-endian and is checked
 * mostly by reading back what was written. Both keep a null string apart from an empty or filled
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/netlib/LegacyReader.h"
#include "platform/netlib/LegacyWriter.h"
#include "platform/netlib/NetReader.h"
#include "platform/netlib/NetWriter.h"

namespace torvane::platform::netlib {
namespace {

std::vector<std::uint8_t> Bytes(const NetWriter& writer) { return {writer.Data().begin(), writer.Data().end()}; }

TEST(NetEncoding, WritesTheLibraryForms) {
    struct Case {
        const char* name;
        std::function<void(NetWriter&)> write;
        std::vector<std::uint8_t> bytes;
    };
    const std::uint8_t three[] = {7, 8, 9};
    // Lengths are stored plus one so that 0 can mean null: abc has three bytes and gets the prefix
    // 4, and an empty string gets 1. Strings use a two-byte prefix and blocks a four-byte one.
    const Case cases[] = {
        {"abc", [](NetWriter& w) { w.WriteString("abc"); }, {0x04, 0x00, 0x61, 0x62, 0x63}},
        {"empty string", [](NetWriter& w) { w.WriteString(""); }, {0x01, 0x00}},
        {"null string", [](NetWriter& w) { w.WriteString(std::string_view()); }, {0x00, 0x00}},
        {"null block", [](NetWriter& w) { w.WriteNullBytes(); }, {0, 0, 0, 0}},
        {"three-byte block", [&three](NetWriter& w) { w.WriteBytesAndSize(three); }, {0x04, 0, 0, 0, 7, 8, 9}},
        {"float 1", [](NetWriter& w) { w.WriteSingle(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"int16 -2", [](NetWriter& w) { w.WriteInt16(-2); }, {0xFE, 0xFF}},
    };
    for (const Case& c : cases) {
        NetWriter writer;
        c.write(writer);
        EXPECT_EQ(Bytes(writer), c.bytes) << c.name;
    }
}

TEST(NetEncoding, RefusesStringsOfMoreThan32767BytesBothWays) {
    NetWriter writer;
    EXPECT_THROW(writer.WriteString(std::string(32768, 'x')), std::length_error);
    // The same writer is used again: the refused string must have left no bytes behind, or the
    // read below would start in the wrong place.
    writer.WriteString(std::string(32767, 'x'));
    NetReader fits(writer.Data());
    EXPECT_EQ(fits.ReadString()->size(), 32767u);
    // The prefix is 0x8001, or 32769, which stands for 32768 bytes, one over the limit. All three
    // bytes remain afterwards, so the prefix is not consumed either.
    const std::vector<std::uint8_t> claimsMore = {0x01, 0x80, 'x'};
    NetReader tooLong(claimsMore);
    EXPECT_THROW(tooLong.ReadString(), EndOfDataError);
    EXPECT_EQ(tooLong.Remaining(), 3u);
}

TEST(NetEncoding, AShortPayloadFailsAndConsumesNothing) {
    const std::vector<std::uint8_t> two = {1, 2};
    NetReader reader(two);
    EXPECT_THROW(reader.ReadInt32(), EndOfDataError);
    // Gets both bytes, low byte first, because the failed four-byte read did not move the
    // position.
    EXPECT_EQ(reader.ReadInt16(), 0x0201);
    // The size 9 announces eight bytes, but only one follows. The four size bytes must be given
    // back as well, which leaves five.
    const std::vector<std::uint8_t> block = {0x09, 0, 0, 0, 1};
    NetReader blockReader(block);
    EXPECT_THROW(blockReader.ReadBytesAndSize(), EndOfDataError);
    EXPECT_EQ(blockReader.Remaining(), 5u);
}

TEST(LegacyEncoding, ReadsBackWhatItWroteInItsOwnBigEndianForm) {
    LegacyWriter writer;
    writer.StartMessage(5015);
    writer.WriteInt32(-2);
    writer.WriteSingle(1.0f);
    writer.WriteString("ab");
    writer.WriteString(std::string_view());
    const std::uint8_t block[] = {1, 2, 3};
    writer.WriteBytesAndSize(block);
    // Writes no size, so the reader has to know that three bytes follow.
    writer.WriteBytes(block);
    writer.FinishMessage();
    const std::vector<std::uint8_t> head(writer.Data().begin(), writer.Data().begin() + 6);
    // 5015 is 0x1397 and comes first, high byte first; -2 follows as four bytes.
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x13, 0x97, 0xFF, 0xFF, 0xFF, 0xFE}));
    // Skips the two-byte message number. The values carry no type marks, so they must be read in
    // the order in which they were written.
    LegacyReader reader(writer.Data().subspan(2));
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_FLOAT_EQ(reader.ReadSingle(), 1.0f);
    EXPECT_EQ(reader.ReadString(), "ab");
    EXPECT_FALSE(reader.ReadString().has_value());
    const auto readBlock = reader.ReadBytesAndSize();
    EXPECT_EQ(std::vector<std::uint8_t>(readBlock.begin(), readBlock.end()), (std::vector<std::uint8_t>{1, 2, 3}));
    std::uint8_t raw[3] = {};
    reader.ReadBytes(raw);
    EXPECT_EQ(raw[2], 3);
    EXPECT_EQ(reader.Remaining(), 0u);
}

}  // namespace
}  // namespace torvane::platform::netlib
