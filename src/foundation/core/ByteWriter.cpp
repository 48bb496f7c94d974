/*
 * Turns each value into bytes at the end of one buffer. Signed integers and floating-point values
 * are first taken as unsigned numbers of the same width, so one loop serves them all. No type or
 * field mark is written, so a reader must ask for the same types in the same order.
 */
#include "foundation/core/ByteWriter.h"

#include <bit>

namespace torvane {

template <typename Unsigned>
void ByteWriter::WriteLittleEndian(Unsigned value) {
    for (std::size_t n = 0; n < sizeof(Unsigned); ++n) {
        // The cast keeps the low eight bits: 0x1234 goes out as 34 12.
        _bytes.push_back(static_cast<uint8_t>(value >> (8 * n)));
    }
}

void ByteWriter::Write(float value) { WriteLittleEndian(std::bit_cast<uint32_t>(value)); }

void ByteWriter::Write(int32_t value) { WriteLittleEndian(static_cast<uint32_t>(value)); }

void ByteWriter::Write(std::string_view value) {
    Write7BitEncodedInt(static_cast<int32_t>(value.size()));
    _bytes.insert(_bytes.end(), value.begin(), value.end());
}

void ByteWriter::Write(int16_t value) { WriteLittleEndian(static_cast<uint16_t>(value)); }

void ByteWriter::Write(std::span<const uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }

void ByteWriter::Write(uint16_t value) { WriteLittleEndian(value); }

void ByteWriter::Write(bool value) { _bytes.push_back(value ? 1 : 0); }

void ByteWriter::Write(uint32_t value) { WriteLittleEndian(value); }

void ByteWriter::Write(const platform::engine::Vector3& value) {
    Write(value.x);
    Write(value.y);
    Write(value.z);
}

void ByteWriter::WriteDouble(double value) { WriteLittleEndian(std::bit_cast<uint64_t>(value)); }

void ByteWriter::Write7BitEncodedInt(int32_t value) {
    // Unsigned, so the shifts bring in zeros and a negative value ends after five bytes.
    auto rest = static_cast<uint32_t>(value);
    while (rest >= 0x80) {
        // 300 becomes AC 02.
        _bytes.push_back(static_cast<uint8_t>(rest | 0x80));
        rest >>= 7;
    }
    _bytes.push_back(static_cast<uint8_t>(rest));
}

}  // namespace torvane
