#pragma once

#include "foundation/INetworkReader.h"
#include "foundation/INetworkWriter.h"
#include "foundation/UniqueId.h"

namespace torvane::UniqueIdNetExtensions {

// The id's 16 big-endian bytes, without a length.
void Write(INetworkWriter& writer, const UniqueId& id);
UniqueId ReadUniqueId(INetworkReader& reader);

}  // namespace torvane::UniqueIdNetExtensions
