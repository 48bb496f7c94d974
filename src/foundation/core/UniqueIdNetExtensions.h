#pragma once

#include "foundation/core/INetworkReader.h"
#include "foundation/core/INetworkWriter.h"
#include "foundation/core/UniqueId.h"

namespace torvane::UniqueIdNetExtensions {

// The id's 16 big-endian bytes, without a length.
void Write(INetworkWriter& writer, const UniqueId& id);
UniqueId ReadUniqueId(INetworkReader& reader);

}  // namespace torvane::UniqueIdNetExtensions
