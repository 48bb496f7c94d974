/*
 * Appends floats, strings and byte blocks to the writer's buffer, storing each length plus one so
 * that zero is left to mean null.
 */
#include "platform/netlib/NetWriter.h"

#include <bit>
#include <stdexcept>

namespace torvane::platform::netlib {

void NetWriter::WriteSingle(float value) { WriteLittleEndian(std::bit_cast<std::uint32_t>(value)); }

void NetWriter::WriteString(std::string_view value) {
    // The pointer tells null from empty: a default string_view writes 0, while "" writes 1 and no
    // bytes.
    if (value.data() == nullptr) {
        WriteNullString();
        return;
    }
    if (value.size() > MaxStringBytes) throw std::length_error("A string of 32768 bytes or more cannot be written.");
    WriteUInt16(static_cast<std::uint16_t>(value.size() + 1));
    _bytes.insert(_bytes.end(), value.begin(), value.end());
}

void NetWriter::WriteBytesAndSize(std::span<const std::uint8_t> bytes) {
    WriteUInt32(static_cast<std::uint32_t>(bytes.size() + 1));
    WriteBytes(bytes);
}

}  // namespace torvane::platform::netlib
