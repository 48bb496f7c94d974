/*
 * Checks the network byte format in both directions. Numbers are little-endian, strings start with
 * a 7-bit encoded count of their bytes, and raw bytes carry no length, so a reader has to ask for
 * the same fields in the order they were written. Byte tables pin the writer's output, a round
 * trip ties writer and reader together, and further tests check how short or malformed data is
 * refused. Unique ids are the exception to the little-endian rule.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ByteWriter.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/UniqueIdNetExtensions.h"

namespace torvane {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteWriter, WritesEachFieldLittleEndian) {
    struct Case {
        const char* name;
        std::function<void(INetworkWriter&)> write;
        Bytes expected;
    };
    // The string count is in UTF-8 bytes, not characters: h plus a two-byte é gives 3. The literal
    // has its own row because C++ converts a const char* to bool in preference to std::string, so
    // with no overload to catch it "ab" would go out as a single flag byte.
    const Case cases[] = {
        {"float", [](INetworkWriter& w) { w.Write(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"int32", [](INetworkWriter& w) { w.Write(int32_t{-2}); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"int16", [](INetworkWriter& w) { w.Write(int16_t{0x1234}); }, {0x34, 0x12}},
        {"uint16", [](INetworkWriter& w) { w.Write(uint16_t{0xBEEF}); }, {0xEF, 0xBE}},
        {"uint32", [](INetworkWriter& w) { w.Write(uint32_t{0x01020304}); }, {0x04, 0x03, 0x02, 0x01}},
        {"bool", [](INetworkWriter& w) { w.Write(true), w.Write(false); }, {0x01, 0x00}},
        {"string", [](INetworkWriter& w) { w.Write(std::string("h\xc3\xa9")); }, {0x03, 0x68, 0xC3, 0xA9}},
        {"literal is a string", [](INetworkWriter& w) { w.Write("ab"); }, {0x02, 0x61, 0x62}},
        {"raw bytes",
         [](INetworkWriter& w) {
             w.Write(Bytes{9, 8, 7});
         },
         {9, 8, 7}},
        {"vector",
         [](INetworkWriter& w) { w.Write(platform::engine::Vector3(1.0f, -2.0f, 0.5f)); },
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F}},
    };
    for (const auto& c : cases) {
        ByteWriter writer;
        c.write(writer);
        EXPECT_EQ(writer.ToArray(), c.expected) << c.name;
    }
    // 1.0 is 0x3FF0000000000000 as a double, written lowest byte first.
    ByteWriter writer;
    writer.WriteDouble(1.0);
    EXPECT_EQ(writer.ToArray(), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(ByteWriter, CountsInBase128) {
    struct Case {
        int32_t value;
        Bytes expected;
    };
    // Each byte holds 7 bits, lowest first, with the top bit set while more follow: 128 is 0x80
    // then 0x01. A negative value is treated as 32 unsigned bits, so -1 takes five bytes and ends
    // in 0x0F, its last four bits.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {16384, {0x80, 0x80, 0x01}},
        {std::numeric_limits<int32_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        ByteWriter writer;
        writer.Write7BitEncodedInt(c.value);
        EXPECT_EQ(writer.ToArray(), c.expected) << c.value;
        // Reads the expected bytes, not the writer's, so a mistake shared by both sides cannot
        // cancel out.
        ByteReader reader(c.expected);
        EXPECT_EQ(reader.Read7BitEncodedInt(), c.value);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(ByteReader, ReadsBackWhatTheWriterWrote) {
    ByteWriter writer;
    INetworkWriter& out = writer;
    // The values are ones that a wrong type would spoil: 4000000000 does not fit an int32, and
    // 65535 read as a signed 16-bit number would be -1.
    out.Write(uint32_t{4000000000u});
    out.Write(int32_t{-123456});
    out.Write(int16_t{-2});
    out.Write(uint16_t{65535});
    out.Write(-0.5f);
    out.Write(true);
    // 300 characters need a two-byte count, 0xAC 0x02.
    out.Write(std::string(300, 'z'));
    out.Write("");
    out.Write(Bytes{1, 2});
    out.Write(platform::engine::Vector3(3.0f, 4.0f, -5.0f));

    const Bytes data = writer.ToArray();
    ByteReader reader(data);
    INetworkReader& in = reader;
    EXPECT_EQ(in.ReadUInt32(), 4000000000u);
    EXPECT_EQ(in.ReadInt32(), -123456);
    EXPECT_EQ(in.ReadInt16(), -2);
    EXPECT_EQ(in.ReadUInt16(), 65535);
    EXPECT_EQ(in.ReadSingle(), -0.5f);
    EXPECT_TRUE(in.ReadBoolean());
    EXPECT_EQ(in.ReadString(), std::string(300, 'z'));
    EXPECT_EQ(in.ReadString(), "");
    // No length was written, so the size of this array decides how many bytes are taken.
    uint8_t raw[2] = {};
    in.ReadBytes(raw);
    EXPECT_EQ(raw[1], 2);
    const auto vector = in.ReadVector3();
    EXPECT_EQ(vector.x, 3.0f);
    EXPECT_EQ(vector.y, 4.0f);
    EXPECT_EQ(vector.z, -5.0f);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ByteReader, RefusesToReadPastTheEndAndConsumesNothing) {
    struct Case {
        const char* name;
        Bytes data;
        std::function<void(ByteReader&)> read;
    };
    // Some rows stop one byte short, such as 3 of 4 for uint32 and 11 of 12 for the vector. The
    // two string rows have a readable count with too few bytes behind it.
    const Case cases[] = {
        {"uint32", {1, 2, 3}, [](ByteReader& r) { r.ReadUInt32(); }},
        {"int32", {1, 2, 3}, [](ByteReader& r) { r.ReadInt32(); }},
        {"int16", {1}, [](ByteReader& r) { r.ReadInt16(); }},
        {"uint16", {}, [](ByteReader& r) { r.ReadUInt16(); }},
        {"float", {0, 0, 0x80}, [](ByteReader& r) { r.ReadSingle(); }},
        {"bool", {}, [](ByteReader& r) { r.ReadBoolean(); }},
        {"double", {0, 0, 0, 0, 0, 0, 0xF0}, [](ByteReader& r) { r.ReadDouble(); }},
        {"string body", {0x05, 'a', 'b'}, [](ByteReader& r) { r.ReadString(); }},
        {"huge string length", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, [](ByteReader& r) { r.ReadString(); }},
        {"unfinished count", {0x80, 0x80}, [](ByteReader& r) { r.Read7BitEncodedInt(); }},
        {"bytes",
         {1, 2},
         [](ByteReader& r) {
             uint8_t out[3];
             r.ReadBytes(out);
         }},
        {"vector", Bytes(11, 0), [](ByteReader& r) { r.ReadVector3(); }},
        {"id", Bytes(15, 1), [](ByteReader& r) { UniqueIdNetExtensions::ReadUniqueId(r); }},
    };
    for (const auto& c : cases) {
        ByteReader reader(c.data);
        EXPECT_THROW(c.read(reader), EndOfStreamException) << c.name;
        // A string fails only after its count has been read, so the reader has to step back to
        // where the field began.
        EXPECT_EQ(reader.Position(), 0u) << c.name;
    }
}

TEST(ByteReader, RefusesMalformedCounts) {
    // Four bytes give 28 bits, so the fifth may add only four; 0x1F has a fifth bit set and would
    // overflow 32 bits.
    const Bytes tooLong = {0xFF, 0xFF, 0xFF, 0xFF, 0x1F};
    ByteReader countReader(tooLong);
    EXPECT_THROW(countReader.Read7BitEncodedInt(), FormatException);

    // These five bytes are a well-formed count of -1, so the error is about the negative length
    // and not about missing data.
    const Bytes negativeLength = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'};
    ByteReader stringReader(negativeLength);
    EXPECT_THROW(stringReader.ReadString(), FormatException);
    EXPECT_EQ(stringReader.Position(), 0u);
}

TEST(UniqueIdNetExtensions, CarriesTheIdAsSixteenRawBigEndianBytes) {
    ByteWriter writer;
    UniqueIdNetExtensions::Write(writer, UniqueId::NamespaceDNS);
    const Bytes data = writer.ToArray();
    ASSERT_EQ(data.size(), 16u);
    // NamespaceDNS begins 6BA7B810: big-endian order puts 0x6B first and 0x10 fourth, where a
    // little-endian field would have them the other way round.
    EXPECT_EQ(data[0], 0x6B);
    EXPECT_EQ(data[3], 0x10);
    EXPECT_EQ(data[15], 0xC8);

    ByteReader reader(data);
    EXPECT_EQ(UniqueIdNetExtensions::ReadUniqueId(reader), UniqueId::NamespaceDNS);
}

}  // namespace
}  // namespace torvane
