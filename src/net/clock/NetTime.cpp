/*
 * Keeps one process-wide clock state and estimates from pings how far the client's stopwatch is
 * ahead of the server's. The client sends its own time, the server returns it with its time added,
 * and HandlePong turns the pair into a round trip and an offset that NetTime::Time subtracts. Each
 * side must run its Init method first, which resets the state, registers the SyncTime handler and
 * makes this clock the simulation's. After that the client calls UpdateClient each frame.
 */
#include "net/clock/NetTime.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/core/Logger.h"
#include "net/clock/ExponentialMovingAverage.h"
#include "platform/engine/core/Time.h"
#include "simulation/car/NetworkClock.h"

namespace torvane {

namespace {

struct ClockState {
    std::function<double()> source;
    double start = 0.0;
    float lastPingTime = 0.0f;
    std::int32_t syncCount = 0;
    // The widest possible bounds, so that the first answer always narrows them.
    float offsetMin = std::numeric_limits<float>::lowest();
    float offsetMax = std::numeric_limits<float>::max();
    ExponentialMovingAverage rtt{NetTime::PingWindowSize};
    ExponentialMovingAverage offset{NetTime::PingWindowSize};
    std::weak_ptr<IClient> client;
    // A ring of the send times still waiting for an answer; a ninth ping overwrites the oldest of
    // the eight.
    std::array<float, NetTime::MaxOutstandingPings> outstanding{};
    std::size_t outstandingCount = 0;
    std::size_t nextOutstanding = 0;
};

double SteadySeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

ClockState& Clock() {
    static ClockState state = [] {
        ClockState made;
        // Reads the steady clock directly, because Now() would enter Clock() again while this
        // static is still being initialised.
        made.start = SteadySeconds();
        return made;
    }();
    return state;
}

double Now() { return Clock().source ? Clock().source() : SteadySeconds(); }

void RememberPing(float clientTime) {
    ClockState& clock = Clock();
    clock.outstanding[clock.nextOutstanding] = clientTime;
    clock.nextOutstanding = (clock.nextOutstanding + 1) % clock.outstanding.size();
    clock.outstandingCount = std::min(clock.outstandingCount + 1, clock.outstanding.size());
}

// Takes the ping an answer belongs to; false when it answers none.
bool TakePing(float clientTime) {
    ClockState& clock = Clock();
    for (std::size_t i = 0; i < clock.outstandingCount; ++i) {
        // Exact comparison works because the server returns the client's own float unchanged
        // instead of computing a new one.
        if (clock.outstanding[i] == clientTime) {
            // NaN equals nothing, not even itself, so a second answer to the same ping finds no
            // match.
            clock.outstanding[i] = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
    }
    return false;
}

// Used by both sides. On the server no answers arrive, the offset stays 0 and Time() equals the
// local stopwatch.
void InstallSimulationClock() {
    NetworkClock::Install([] { return NetTime::Time(); });
}

}  // namespace

float NetTime::LocalTime() { return static_cast<float>(LocalSeconds()); }

double NetTime::LocalSeconds() { return Now() - Clock().start; }
float NetTime::Offset() { return Clock().offset.Value(); }
float NetTime::TimeVar() { return Clock().offset.Var(); }
float NetTime::TimeSd() { return std::sqrt(Clock().offset.Var()); }
float NetTime::Rtt() { return Clock().rtt.Value(); }
float NetTime::RttVar() { return Clock().rtt.Var(); }
float NetTime::RttSd() { return std::sqrt(Clock().rtt.Var()); }
float NetTime::SyncCount() { return static_cast<float>(Clock().syncCount); }

void NetTime::Reset() {
    ClockState& clock = Clock();
    clock.rtt = ExponentialMovingAverage(PingWindowSize);
    clock.offset = ExponentialMovingAverage(PingWindowSize);
    clock.offsetMin = std::numeric_limits<float>::lowest();
    clock.offsetMax = std::numeric_limits<float>::max();
    clock.syncCount = 0;
    // The first ping goes out on the next frame, also when the frame clock started again since.
    clock.lastPingTime = std::numeric_limits<float>::lowest();
    clock.outstandingCount = 0;
    clock.nextOutstanding = 0;
    // Now() reads the installed source if there is one, so the stopwatch restarts from zero on the
    // same source that later readings use.
    clock.start = Now();
}

void NetTime::InitTimeSyncClient(const std::shared_ptr<IClient>& client) {
    Reset();
    Clock().client = client;
    client->On<SyncTimeMessage>(SyncTime, [](const SyncTimeMessage& message) { HandlePong(message); });
    InstallSimulationClock();
    Logger::LogInfo("InitTimeSyncClient");
}

void NetTime::InitTimeSyncServer(IServer& server, ClockStartOf clockStartOf) {
    Reset();
    server.UnregisterHandler(SyncTime);
    server.RegisterHandler(SyncTime, [clockStartOf = std::move(clockStartOf)](INetworkMessage& netMsg) -> HandlerResult {
        const auto ping = netMsg.ReadMessage<SyncTimeMessage>();
        const auto connection = netMsg.conn();
        const std::optional<double> start = clockStartOf ? clockStartOf(connection->connectionId()) : std::nullopt;
        // The subtraction is done in double and only the small result becomes a float. With the
        // stopwatch at 500 and a match begun at 480 the client gets 20; without a start value it
        // gets 500.
        connection->Send(SyncTime, SyncTimeMessage(ping.ClientTime, static_cast<float>(LocalSeconds() - start.value_or(0.0))));
        return {200, {}};
    });
    InstallSimulationClock();
    Logger::LogInfo("InitTimeSyncServer");
}

void NetTime::UpdateClient() { UpdateClient(platform::engine::Time::unscaledTime()); }

void NetTime::UpdateClient(float frameTime) {
    ClockState& clock = Clock();
    if (frameTime - clock.lastPingTime < PingFrequency) return;
    const auto client = clock.client.lock();
    if (client && client->IsConnected()) {
        const float clientTime = LocalTime();
        RememberPing(clientTime);
        client->Send(SyncTime, SyncTimeMessage(clientTime, 0.0f));
    }
    // Also set when nothing was sent, so an unconnected client tries again only after another
    // PingFrequency seconds.
    clock.lastPingTime = frameTime;
}

// The server time is checked before TakePing, so an answer refused for its time does not use up
// the ping. A ping sent at 10.0, answered with 4.0 and received at 10.2 gives a round trip of 0.2,
// bounds of 6.0 and 6.2 and a sample of 6.1.
void NetTime::HandlePong(const SyncTimeMessage& message) {
    ClockState& clock = Clock();
    const float now = LocalTime();
    const float c = message.ClientTime;
    const float s = message.ServerTime;
    if (!std::isfinite(s) || s < 0.0f || s > MaxServerTime) {
        Logger::LogWarning("[NetTime] Ignored a clock answer with the server time {0}.", s);
        return;
    }
    if (!std::isfinite(c) || !TakePing(c)) {
        Logger::LogWarning("[NetTime] Ignored a clock answer to no ping of ours.");
        return;
    }
    const float rtt = now - c;
    clock.rtt.Add(rtt);
    // The server read its clock somewhere between sending and receiving, so the true offset lies
    // between these two values. Each answer can only tighten the bounds.
    clock.offsetMin = std::max(clock.offsetMin, (now - rtt) - s);
    clock.offsetMax = std::min(clock.offsetMax, now - s);
    const float sample = now - rtt / 2.0f - s;
    // An average outside the bounds cannot be right, so it starts again from this sample. This
    // also replaces the initial 0 at once when the first bounds exclude it, instead of drifting
    // towards the real offset.
    if (clock.offset.Value() < clock.offsetMin || clock.offset.Value() > clock.offsetMax) {
        clock.offset = ExponentialMovingAverage(PingWindowSize);
        clock.offset.Add(sample);
    } else if (std::isfinite(sample)) {
        clock.offset.Add(sample);
    }
    clock.syncCount += 1;
}

std::string NetTime::ToString() {
    // Four decimals, as the clock's log lines have always shown them.
    char text[160];
    std::snprintf(text, sizeof text, "NetTime [ time: %.4f offset %.4f latency %.4f TimeSd %.4f TimeVar %.4f]", static_cast<double>(Time()),
                  static_cast<double>(Offset()), static_cast<double>(Rtt()), static_cast<double>(TimeSd()), static_cast<double>(TimeVar()));
    return text;
}

void NetTime::SetStopwatchSource(std::function<double()> source) {
    Clock().source = std::move(source);
    // Start is taken from the new source, since a difference between readings of two sources would
    // make the stopwatch jump.
    Clock().start = Now();
}

}  // namespace torvane
