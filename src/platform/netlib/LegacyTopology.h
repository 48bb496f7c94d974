#pragma once

#include <cstdint>
#include <vector>

namespace torvane::platform::netlib {

enum class LegacyQos : std::uint8_t { ReliableSequenced, Unreliable };

// The older layer's connection settings. Over ENet only the channels and the disconnect
// time-out take effect; the others are kept for the layer's shape.
struct LegacyConnectionConfig {
    std::vector<LegacyQos> channels;
    std::uint32_t pingTimeoutMs = 0;
    std::uint32_t resendTimeoutMs = 0;
    std::uint32_t ackDelayMs = 0;
    std::uint32_t allCostTimeoutMs = 0;
    std::uint8_t maxConnectionAttempt = 0;
    std::uint32_t disconnectTimeoutMs = 0;
    std::uint32_t sendDelayMs = 0;
};

struct LegacyHostTopology {
    LegacyConnectionConfig config;
    std::size_t maxConnections = 0;
};

// The layer's notification types, delivered to handlers like messages.
namespace LegacyMsgType {
inline constexpr std::uint16_t Connect = 32;
inline constexpr std::uint16_t Disconnect = 33;
inline constexpr std::uint16_t Error = 34;
}  // namespace LegacyMsgType

}  // namespace torvane::platform::netlib
