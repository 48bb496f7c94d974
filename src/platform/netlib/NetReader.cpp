/*
 * Decodes little-endian fields from a borrowed byte span. Take checks the bounds and moves the
 * position; a string or block read saves the position first and restores it when the size turns
 * out too large. Those sizes are stored plus one, which leaves 0 to mean null.
 */
#include "platform/netlib/NetReader.h"

#include <algorithm>
#include <bit>

#include "platform/netlib/NetWriter.h"

namespace torvane::platform::netlib {

const std::uint8_t* NetReader::Take(std::size_t count) {
    // The position does not pass the end, so Remaining cannot wrap below zero.
    if (count > Remaining()) throw EndOfDataError("Read beyond the end of the message.");
    const std::uint8_t* start = _data.data() + _position;
    _position += count;
    return start;
}

float NetReader::ReadSingle() { return std::bit_cast<float>(ReadLittleEndian<std::uint32_t>()); }

std::optional<std::string> NetReader::ReadString() {
    const std::size_t start = _position;
    const std::uint16_t size = ReadUInt16();
    if (size == 0) return std::nullopt;
    // A size of 4 means three bytes, and 1 an empty string.
    const std::size_t length = size - 1u;
    if (length > NetWriter::MaxStringBytes || length > Remaining()) {
        _position = start;
        throw EndOfDataError("A string is longer than the message holds.");
    }
    const auto* bytes = reinterpret_cast<const char*>(Take(length));
    return std::string(bytes, length);
}

void NetReader::ReadBytes(std::span<std::uint8_t> destination) {
    const std::uint8_t* bytes = Take(destination.size());
    std::copy_n(bytes, destination.size(), destination.begin());
}

std::span<const std::uint8_t> NetReader::ReadBytesAndSize() {
    const std::size_t start = _position;
    const std::uint32_t size = ReadUInt32();
    // Null and empty blocks (sizes 0 and 1) both come back with no bytes.
    if (size == 0) return {};
    const std::size_t length = size - 1u;
    if (length > Remaining()) {
        _position = start;
        throw EndOfDataError("A byte block is longer than the message holds.");
    }
    return {Take(length), length};
}

}  // namespace torvane::platform::netlib
