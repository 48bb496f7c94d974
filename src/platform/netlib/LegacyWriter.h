#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace torvane::platform::netlib {

// The older layer's field encodings: every number big-endian; a string is an int32 byte count
// (-1 for a null string) and the bytes; a byte block likewise. A message starts with its
// uint16 type (StartMessage) and FinishMessage leaves the whole frame in Data.
class LegacyWriter {
public:
    void StartMessage(std::uint16_t type);
    void FinishMessage() {}

    void WriteByte(std::uint8_t value) { _bytes.push_back(value); }
    void WriteInt16(std::int16_t value) { WriteBigEndian(static_cast<std::uint16_t>(value)); }
    void WriteUInt16(std::uint16_t value) { WriteBigEndian(value); }
    void WriteInt32(std::int32_t value) { WriteBigEndian(static_cast<std::uint32_t>(value)); }
    void WriteUInt32(std::uint32_t value) { WriteBigEndian(value); }
    void WriteSingle(float value);
    void WriteBoolean(bool value) { _bytes.push_back(value ? 1 : 0); }
    void WriteString(std::string_view value);
    void WriteBytes(std::span<const std::uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }
    void WriteBytesAndSize(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> Data() const { return _bytes; }

private:
    template <typename Unsigned>
    void WriteBigEndian(Unsigned value) {
        for (std::size_t n = sizeof(Unsigned); n-- > 0;) _bytes.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
    }

    std::vector<std::uint8_t> _bytes;
};

}  // namespace torvane::platform::netlib
