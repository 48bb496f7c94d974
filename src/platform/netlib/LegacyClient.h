#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/netlib/EnetHost.h"
#include "platform/netlib/LegacyMessage.h"
#include "platform/netlib/LegacyTopology.h"

namespace torvane::platform::netlib {

// The older layer's client: one connection, handlers by message type (its notifications are
// the types 32, 33 and 34), pumped by the library runtime each frame. Connecting through the
// simulator holds each outgoing frame for the given latency and drops it with the given
// probability (a seeded draw, so runs repeat).
class LegacyClient {
public:
    using Handler = std::function<void(const LegacyMessage&)>;
    // Error bytes of the layer.
    static constexpr std::uint8_t WrongHost = 1;
    static constexpr std::uint8_t NoResources = 2;

    LegacyClient();
    ~LegacyClient();
    LegacyClient(const LegacyClient&) = delete;
    LegacyClient& operator=(const LegacyClient&) = delete;

    void Configure(const LegacyHostTopology& topology) { _topology = topology; }
    void RegisterHandler(std::uint16_t type, Handler handler) { _handlers[type] = std::move(handler); }
    void UnregisterHandler(std::uint16_t type) { _handlers.erase(type); }
    bool HasHandler(std::uint16_t type) const { return _handlers.contains(type); }

    void Connect(const std::string& host, std::uint16_t port);
    void ConnectWithSimulator(const std::string& host, std::uint16_t port, int latencyMs, float packetLoss);
    bool IsConnected() const;
    bool HasConnection() const { return _connectionId != 0; }
    // Drops the connection; its disconnect notification comes from the next pump.
    void Disconnect();
    void Shutdown();
    bool Send(std::uint8_t channel, std::span<const std::uint8_t> frame);

    int SimulatedLatencyMs() const { return _latencyMs; }
    float SimulatedPacketLoss() const { return _packetLoss; }

    void Update();

private:
    void Notify(std::uint16_t type, std::span<const std::uint8_t> body = {});
    void Deliver(std::uint8_t channel, std::span<const std::uint8_t> frame);
    void SendDue();

    struct Held {
        double due = 0.0;
        std::uint8_t channel = 0;
        std::vector<std::uint8_t> frame;
    };

    LegacyHostTopology _topology;
    std::unique_ptr<EnetHost> _host;
    std::int32_t _connectionId = 0;
    bool _shutdown = false;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> _pendingNotifications;
    std::unordered_map<std::uint16_t, Handler> _handlers;
    int _latencyMs = 0;
    float _packetLoss = 0.0f;
    std::mt19937 _random{0x5EED};
    std::deque<Held> _held;
};

}  // namespace torvane::platform::netlib
