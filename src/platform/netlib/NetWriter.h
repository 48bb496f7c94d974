#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace torvane::platform::netlib {

// The library's field encodings, little-endian. A string is a uint16 of its UTF-8 byte count
// plus one (0 for a null string) and the bytes; a byte block is a uint32 of its length plus one
// (0 for a null block) and the bytes. The buffer is kept across Reset, so a writer reused for
// every send allocates only while it grows.
class NetWriter {
public:
    static constexpr std::size_t MaxStringBytes = 32767;

    void Reset() { _bytes.clear(); }

    void WriteByte(std::uint8_t value) { _bytes.push_back(value); }
    void WriteInt16(std::int16_t value) { WriteLittleEndian(static_cast<std::uint16_t>(value)); }
    void WriteUInt16(std::uint16_t value) { WriteLittleEndian(value); }
    void WriteInt32(std::int32_t value) { WriteLittleEndian(static_cast<std::uint32_t>(value)); }
    void WriteUInt32(std::uint32_t value) { WriteLittleEndian(value); }
    void WriteSingle(float value);
    void WriteBoolean(bool value) { _bytes.push_back(value ? 1 : 0); }
    // Throws std::length_error for a string of MaxStringBytes + 1 bytes or more.
    void WriteString(std::string_view value);
    void WriteNullString() { WriteUInt16(0); }
    void WriteBytes(std::span<const std::uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }
    void WriteBytesAndSize(std::span<const std::uint8_t> bytes);
    void WriteNullBytes() { WriteUInt32(0); }

    // Overwrites four bytes written earlier (a length written before what it measures).
    void PatchUInt32(std::size_t position, std::uint32_t value) {
        for (std::size_t n = 0; n < 4; ++n) _bytes.at(position + n) = static_cast<std::uint8_t>(value >> (8 * n));
    }

    std::span<const std::uint8_t> Data() const { return _bytes; }
    std::size_t Size() const { return _bytes.size(); }

private:
    template <typename Unsigned>
    void WriteLittleEndian(Unsigned value) {
        for (std::size_t n = 0; n < sizeof(Unsigned); ++n) _bytes.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
    }

    std::vector<std::uint8_t> _bytes;
};

}  // namespace torvane::platform::netlib
