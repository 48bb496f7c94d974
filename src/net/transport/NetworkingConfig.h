#pragma once

#include <cstdint>

namespace torvane {

// The shared networking settings.
struct NetworkingConfig {
    // Connections the game server accepts at once.
    static constexpr std::int32_t MaxConnections = 8;
    // Seconds between game-state broadcasts and between the client's input sends.
    static constexpr float SendRate = 0.1f;
    // Milliseconds: the older layer's time-out and the client's limit on time paused in a race.
    static constexpr std::uint32_t DisconnectTimeout = 10000;
    // The older layer's own settings, milliseconds.
    static constexpr std::uint32_t SendDelay = 0;
    static constexpr std::uint32_t PingTimeout = 3000;
    static constexpr std::uint32_t ResendTimeout = 1200;
    static constexpr std::uint32_t AckDelay = 33;
    static constexpr std::uint32_t AllCostTimeout = 20;
    static constexpr std::uint8_t MaxConnectionAttempt = 10;
};

// A simulated slow network for tests; nothing turns it on by default.
struct ThrottleConfig {
    static inline bool Enabled = false;
    static inline float ThrottlingMean = 0.1f;  // s of added latency
    static inline float ThrottlingVariance = 0.001f;
    static inline float PacketLoss = 0.0f;
};

// The transport settings of the networking library's UDP transport. ENet has no equivalent of
// these; they are kept as the documented settings of both ends.
struct KcpTransportSettings {
    static constexpr std::uint16_t DefaultPort = 7777;
    static constexpr bool NoDelay = true;
    static constexpr std::uint32_t IntervalMs = 10;
    static constexpr std::uint32_t FastResend = 2;
    static constexpr bool CongestionWindow = false;
    static constexpr std::uint32_t ClientWindow = 2048;
    static constexpr std::uint32_t ServerWindow = 4096;
};

}  // namespace torvane
