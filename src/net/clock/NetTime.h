#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/messages/GameplayMessages.h"
#include "net/transport/IClient.h"
#include "net/transport/IServer.h"

namespace torvane {

// The one clock client and server agree on during an online race. On the server it is the
// local stopwatch; on the client the stopwatch corrected by the offset measured with pings.
// Main thread only.
class NetTime {
public:
    static constexpr std::int16_t SyncTime = 5025;
    static constexpr int PingWindowSize = 10;
    // A server time beyond ten days of uptime (or negative, or not a number) is not believed:
    // one such answer must not poison every later offset.
    static constexpr float MaxServerTime = 864000.0f;
    // Pings remembered for matching their answers; an answer to none of them is ignored.
    static constexpr std::size_t MaxOutstandingPings = 8;

    // Seconds between client pings; the online match shortens it while it waits for a sync.
    static inline float PingFrequency = 2.0f;

    static float LocalTime();
    // The stopwatch unrounded: a match's clock is its difference from the match's start, so
    // a server that is never empty still gives each race times the client believes.
    static double LocalSeconds();
    static float Time() { return LocalTime() - Offset(); }
    static float Offset();
    static float TimeVar();
    static float TimeSd();
    static float Rtt();
    static float RttVar();
    static float RttSd();
    static float SyncCount();

    // Fresh averages and bounds, no sync, stopwatch from zero.
    static void Reset();
    // Reset, then answer pongs of the client; the clock is held weakly.
    static void InitTimeSyncClient(const std::shared_ptr<IClient>& client);
    // The stopwatch reading at which the clock of a connection's match starts; empty (or no
    // value for a connection) answers with the stopwatch itself.
    using ClockStartOf = std::function<std::optional<double>(std::int32_t connectionId)>;
    // Reset, then answer the pings of every client of the server.
    static void InitTimeSyncServer(IServer& server, ClockStartOf clockStartOf = {});
    // Once per frame: a ping every PingFrequency seconds of frame time while connected.
    static void UpdateClient();
    static void UpdateClient(float frameTime);

    static std::string ToString();

    // Where the stopwatch reads its seconds; empty restores the steady clock.
    static void SetStopwatchSource(std::function<double()> source);

private:
    static void HandlePong(const SyncTimeMessage& message);
};

}  // namespace torvane
