#pragma once

#include <cstdint>

#include "foundation/core/CompositeFormat.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/INetworkReader.h"

namespace torvane::MessageReading {

// Reads one message body that must fill the payload exactly: bytes left over after the record
// read itself mean the sender and receiver disagree on the record, so the message is refused
// (FormatException) rather than half-trusted.
template <typename T>
void ReadWhole(T& message, INetworkReader& reader) {
    message.Deserialize(reader);
    if (reader.Remaining() != 0) {
        throw FormatException(Format("The message holds {0} bytes after its last field.", static_cast<std::uint64_t>(reader.Remaining())));
    }
}

}  // namespace torvane::MessageReading
