/*
 * Passes an id across the network as the fixed-size byte array of UniqueId, so reader and writer
 * agree without a length prefix.
 */
#include "foundation/core/UniqueIdNetExtensions.h"

namespace torvane::UniqueIdNetExtensions {

void Write(INetworkWriter& writer, const UniqueId& id) {
    const UniqueId::Bytes bytes = id.ToByteArray();
    writer.Write(std::span<const uint8_t>(bytes));
}

UniqueId ReadUniqueId(INetworkReader& reader) {
    UniqueId::Bytes bytes{};
    reader.ReadBytes(bytes);
    return UniqueId(std::span<const uint8_t>(bytes));
}

}  // namespace torvane::UniqueIdNetExtensions
