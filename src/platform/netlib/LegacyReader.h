#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace torvane::platform::netlib {

// Reads LegacyWriter's encodings from bytes it does not own; a short or malformed field throws
// EndOfDataError (NetReader.h) and consumes nothing.
class LegacyReader {
public:
    LegacyReader() = default;
    explicit LegacyReader(std::span<const std::uint8_t> data) : _data(data) {}

    std::uint8_t ReadByte();
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadBigEndian<std::uint16_t>()); }
    std::uint16_t ReadUInt16() { return ReadBigEndian<std::uint16_t>(); }
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadBigEndian<std::uint32_t>()); }
    std::uint32_t ReadUInt32() { return ReadBigEndian<std::uint32_t>(); }
    float ReadSingle();
    bool ReadBoolean() { return ReadByte() != 0; }
    std::optional<std::string> ReadString();
    void ReadBytes(std::span<std::uint8_t> destination);
    std::span<const std::uint8_t> ReadBytesAndSize();

    std::size_t Remaining() const { return _data.size() - _position; }

private:
    const std::uint8_t* Take(std::size_t count);
    template <typename Unsigned>
    Unsigned ReadBigEndian() {
        const std::uint8_t* bytes = Take(sizeof(Unsigned));
        Unsigned value = 0;
        for (std::size_t n = 0; n < sizeof(Unsigned); ++n) value = static_cast<Unsigned>((value << 8) | bytes[n]);
        return value;
    }
    // The byte count before a string or block, checked against what remains.
    std::optional<std::size_t> ReadLength();

    std::span<const std::uint8_t> _data;
    std::size_t _position = 0;
};

}  // namespace torvane::platform::netlib
