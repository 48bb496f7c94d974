#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace torvane::platform::netlib {

// A read past the end of the payload, or a length the payload cannot hold.
class EndOfDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads NetWriter's encodings from bytes it does not own. A failed read throws and consumes
// nothing.
class NetReader {
public:
    NetReader() = default;
    explicit NetReader(std::span<const std::uint8_t> data) : _data(data) {}

    std::uint8_t ReadByte() { return *Take(1); }
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadLittleEndian<std::uint16_t>()); }
    std::uint16_t ReadUInt16() { return ReadLittleEndian<std::uint16_t>(); }
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>()); }
    std::uint32_t ReadUInt32() { return ReadLittleEndian<std::uint32_t>(); }
    float ReadSingle();
    bool ReadBoolean() { return *Take(1) != 0; }
    // None for a null string.
    std::optional<std::string> ReadString();
    void ReadBytes(std::span<std::uint8_t> destination);
    // A view of the next block's bytes (empty for a null block), valid while the data lives.
    std::span<const std::uint8_t> ReadBytesAndSize();

    std::size_t Remaining() const { return _data.size() - _position; }
    std::size_t Position() const { return _position; }

private:
    const std::uint8_t* Take(std::size_t count);
    template <typename Unsigned>
    Unsigned ReadLittleEndian() {
        const std::uint8_t* bytes = Take(sizeof(Unsigned));
        Unsigned value = 0;
        for (std::size_t n = 0; n < sizeof(Unsigned); ++n) value |= static_cast<Unsigned>(Unsigned{bytes[n]} << (8 * n));
        return value;
    }

    std::span<const std::uint8_t> _data;
    std::size_t _position = 0;
};

}  // namespace torvane::platform::netlib
