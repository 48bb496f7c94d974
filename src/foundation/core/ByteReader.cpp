/*
 * Reads numbers, strings and raw bytes in sequence from a byte span, little-endian whatever the
 * host's order. Fixed-size reads go through Take, which checks the bounds before moving _position,
 * so a read that runs short throws and consumes nothing. The variable-length reads keep that rule
 * themselves, by advancing late or by rewinding.
 */
#include "foundation/core/ByteReader.h"

#include <algorithm>
#include <bit>

#include "foundation/core/Exceptions.h"

namespace torvane {

// The pointer leads into the reader's data, not to a copy, so it is valid only as long as that
// data.
const uint8_t* ByteReader::Take(std::size_t count) {
    if (count > Remaining()) throw EndOfStreamException("Unable to read beyond the end of the stream.");
    const uint8_t* start = _data.data() + _position;
    _position += count;
    return start;
}

template <typename Unsigned>
Unsigned ByteReader::ReadLittleEndian() {
    const uint8_t* bytes = Take(sizeof(Unsigned));
    Unsigned value = 0;
    // The lowest byte comes first: 0x34, 0x12 gives 0x34 | 0x12 << 8 = 0x1234. The outer cast
    // narrows the result again after integer promotion of small types.
    for (std::size_t n = 0; n < sizeof(Unsigned); ++n) value |= static_cast<Unsigned>(Unsigned{bytes[n]} << (8 * n));
    return value;
}

uint32_t ByteReader::ReadUInt32() { return ReadLittleEndian<uint32_t>(); }

int32_t ByteReader::ReadInt32() { return static_cast<int32_t>(ReadLittleEndian<uint32_t>()); }

int16_t ByteReader::ReadInt16() { return static_cast<int16_t>(ReadLittleEndian<uint16_t>()); }

uint16_t ByteReader::ReadUInt16() { return ReadLittleEndian<uint16_t>(); }

float ByteReader::ReadSingle() { return std::bit_cast<float>(ReadLittleEndian<uint32_t>()); }

bool ByteReader::ReadBoolean() { return *Take(1) != 0; }

uint8_t ByteReader::ReadByte() { return *Take(1); }

double ByteReader::ReadDouble() { return std::bit_cast<double>(ReadLittleEndian<uint64_t>()); }

// Each byte carries seven bits, lowest group first, and a set high bit means another follows:
// 0xAC, 0x02 gives 44 + (2 << 7) = 300. Bytes are only peeked at until the number is complete, so
// a failure leaves _position unchanged.
int32_t ByteReader::Read7BitEncodedInt() {
    uint32_t value = 0;
    for (std::size_t n = 0; n < 5; ++n) {
        if (n >= Remaining()) throw EndOfStreamException("Unable to read beyond the end of the stream.");
        const uint8_t byte = _data[_position + n];
        // The fifth byte holds the top four bits and ends the number.
        if (n == 4 && byte > 0x0F) {
            throw FormatException("Too many bytes in what should have been a 7-bit encoded integer.");
        }
        value |= uint32_t{static_cast<uint8_t>(byte & 0x7F)} << (7 * n);
        if ((byte & 0x80) == 0) {
            _position += n + 1;
            return static_cast<int32_t>(value);
        }
    }
    throw FormatException("Too many bytes in what should have been a 7-bit encoded integer.");
}

std::string ByteReader::ReadString() {
    const std::size_t start = _position;
    const int32_t length = Read7BitEncodedInt();
    // A five-byte prefix can set bit 31, which makes the length negative.
    if (length < 0) {
        _position = start;
        throw FormatException("Invalid string length");
    }
    if (static_cast<std::size_t>(length) > Remaining()) {
        // The prefix is already consumed here, so the position goes back to let the whole string
        // count as unread.
        _position = start;
        throw EndOfStreamException("Unable to read beyond the end of the stream.");
    }
    const auto* bytes = reinterpret_cast<const char*>(Take(static_cast<std::size_t>(length)));
    return std::string(bytes, static_cast<std::size_t>(length));
}

platform::engine::Vector3 ByteReader::ReadVector3() {
    // Taking all 12 bytes at once means a truncated vector consumes none of its fields.
    const uint8_t* bytes = Take(12);
    ByteReader fields(std::span<const uint8_t>(bytes, 12));
    const float x = fields.ReadSingle();
    const float y = fields.ReadSingle();
    const float z = fields.ReadSingle();
    return {x, y, z};
}

void ByteReader::ReadBytes(std::span<uint8_t> destination) {
    const uint8_t* bytes = Take(destination.size());
    std::copy_n(bytes, destination.size(), destination.begin());
}

}  // namespace torvane
