/*
 * Encodes and decodes the envelope that carries each gameplay message: an id, then a
 * length-prefixed payload.
 */
#include "net/netlib/NetLibExtension.h"

#include "foundation/core/Exceptions.h"
#include "net/netlib/NetLibWriterWrapper.h"

namespace torvane::NetLibExtension {

void WriteNetLibMessage(platform::netlib::NetWriter& writer, std::int16_t msgType, const IMessageBase& message) {
    writer.Reset();
    writer.WriteInt16(msgType);
    const std::size_t lengthAt = writer.Size();
    // The payload's length is unknown until it has been serialised, so a placeholder is written
    // and patched afterwards.
    writer.WriteUInt32(0);
    NetLibWriterWrapper payload(writer);
    message.Serialize(payload);
    // For a 10-byte payload lengthAt is 2 and the final size 16, so 16 - 2 - 4 + 1 = 11 is stored.
    // An empty payload stores 1, which keeps it distinct from a null block.
    writer.PatchUInt32(lengthAt, static_cast<std::uint32_t>(writer.Size() - lengthAt - 4 + 1));
}

NetLibMessage ReadNetLibMessage(platform::netlib::NetReader& reader) {
    NetLibMessage message;
    message.msgType = reader.ReadInt16();
    message.msgData = reader.ReadBytesAndSize();
    if (reader.Remaining() != 0) throw FormatException("The library message holds bytes after its payload.");
    return message;
}

}  // namespace torvane::NetLibExtension
