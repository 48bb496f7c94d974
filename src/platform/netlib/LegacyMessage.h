#pragma once

#include <cstdint>
#include <span>

#include "platform/netlib/LegacyReader.h"

namespace torvane::platform::netlib {

// One received message of the older layer: its type, the channel it came on, the connection
// (0 on a client) and a reader over its body. An error notification's body is its error byte.
struct LegacyMessage {
    std::uint16_t type = 0;
    std::uint8_t channel = 0;
    std::int32_t connectionId = 0;
    std::span<const std::uint8_t> body;

    LegacyReader Reader() const { return LegacyReader(body); }
};

}  // namespace torvane::platform::netlib
