#pragma once

#include <cstdint>
#include <span>

#include "foundation/core/IMessageBase.h"
#include "platform/netlib/NetReader.h"
#include "platform/netlib/NetWriter.h"

namespace torvane {

// The one library message the game registers: a gameplay id and its payload.
struct NetLibMessage {
    // The library's message kind that carries it.
    static constexpr std::uint16_t LibraryKind = 1;

    std::int16_t msgType = 0;
    std::span<const std::uint8_t> msgData;
};

namespace NetLibExtension {

// msgType as int16, then the payload as a byte block: uint32 (length + 1) and the bytes. The
// message serialises straight into the writer, whose buffer is reused from send to send.
void WriteNetLibMessage(platform::netlib::NetWriter& writer, std::int16_t msgType, const IMessageBase& message);
// The payload is a view into the reader's bytes. A null block reads as an empty payload.
NetLibMessage ReadNetLibMessage(platform::netlib::NetReader& reader);

}  // namespace NetLibExtension

}  // namespace torvane
