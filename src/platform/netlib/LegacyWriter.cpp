/*
 * Starts a frame and appends floats, strings and byte blocks to the writer's buffer, with a count
 * before the last two.
 */
#include "platform/netlib/LegacyWriter.h"

#include <bit>
#include <stdexcept>

namespace torvane::platform::netlib {

void LegacyWriter::StartMessage(std::uint16_t type) {
    // Clearing ends the use of a span got earlier from Data.
    _bytes.clear();
    WriteUInt16(type);
}

void LegacyWriter::WriteSingle(float value) { WriteBigEndian(std::bit_cast<std::uint32_t>(value)); }

void LegacyWriter::WriteString(std::string_view value) {
    // A view without data is null and gets -1; an empty one with data gets 0.
    if (value.data() == nullptr) {
        WriteInt32(-1);
        return;
    }
    if (value.size() > 32767) throw std::length_error("A string of 32768 bytes or more cannot be written.");
    WriteInt32(static_cast<std::int32_t>(value.size()));
    _bytes.insert(_bytes.end(), value.begin(), value.end());
}

void LegacyWriter::WriteBytesAndSize(std::span<const std::uint8_t> bytes) {
    WriteInt32(static_cast<std::int32_t>(bytes.size()));
    WriteBytes(bytes);
}

}  // namespace torvane::platform::netlib
