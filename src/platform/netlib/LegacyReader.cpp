/*
 * Decodes big-endian fields from a borrowed byte span. Take checks the bounds and moves the
 * position, so a short field throws before anything is consumed. Strings and blocks read their
 * count through ReadLength, which puts the position back if the count does not fit.
 */
#include "platform/netlib/LegacyReader.h"

#include <algorithm>
#include <bit>

#include "platform/netlib/NetReader.h"

namespace torvane::platform::netlib {

const std::uint8_t* LegacyReader::Take(std::size_t count) {
    // Comparing with what remains, instead of adding count to the position, keeps a huge count
    // from wrapping round.
    if (count > Remaining()) throw EndOfDataError("Read beyond the end of the message.");
    const std::uint8_t* start = _data.data() + _position;
    _position += count;
    return start;
}

std::uint8_t LegacyReader::ReadByte() { return *Take(1); }

float LegacyReader::ReadSingle() { return std::bit_cast<float>(ReadBigEndian<std::uint32_t>()); }

std::optional<std::size_t> LegacyReader::ReadLength() {
    const std::size_t start = _position;
    const std::int32_t length = ReadInt32();
    if (length == -1) return std::nullopt;
    // With 10 bytes left after the count, 10 passes while 11 or -2 throws.
    if (length < 0 || static_cast<std::size_t>(length) > Remaining()) {
        _position = start;
        throw EndOfDataError("A length is longer than the message holds.");
    }
    return static_cast<std::size_t>(length);
}

std::optional<std::string> LegacyReader::ReadString() {
    const std::optional<std::size_t> length = ReadLength();
    if (!length) return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(Take(*length));
    return std::string(bytes, *length);
}

void LegacyReader::ReadBytes(std::span<std::uint8_t> destination) {
    const std::uint8_t* bytes = Take(destination.size());
    std::copy_n(bytes, destination.size(), destination.begin());
}

std::span<const std::uint8_t> LegacyReader::ReadBytesAndSize() {
    const std::optional<std::size_t> length = ReadLength();
    if (!length) return {};
    // The view points into the reader's data and is valid only while that lives.
    return {Take(*length), *length};
}

}  // namespace torvane::platform::netlib
