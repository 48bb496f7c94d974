#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace torvane::platform::netlib {

// The library's error values (a byte) for failures before any peer exists.
enum class HostError : std::uint8_t {
    None = 0,
    HostCreationFailed = 1,
    AddressResolutionFailed = 2,
    NoFreePeer = 3,
};

// What one ENet host tells its owner from Service, in the order ENet raised it.
struct HostEvents {
    std::function<void(std::int32_t connectionId)> connected;
    std::function<void(std::int32_t connectionId)> disconnected;
    std::function<void(std::int32_t connectionId, std::uint8_t channel, std::span<const std::uint8_t> data)> received;
};

// One ENet host with two channels: 0 reliable and ordered, 1 unreliable and sequenced. Peers are
// named by connection ids that start at FirstConnectionId and are never 0 nor reused while the
// host lives. A packet larger than MaxPacketBytes is neither sent nor accepted, so no peer can
// make the owner parse megabytes; an unreliable packet larger than one datagram travels as
// unreliable fragments and is dropped whole when one is lost, rather than turning reliable.
class EnetHost {
public:
    static constexpr std::int32_t FirstConnectionId = 1000;
    static constexpr std::size_t MaxPacketBytes = 16 * 1024;
    static constexpr std::uint8_t ChannelCount = 2;
    // ENet peer time-outs (limit, minimum, maximum), milliseconds.
    static constexpr std::uint32_t TimeoutLimit = 0;
    static constexpr std::uint32_t TimeoutMinimumMs = 5000;
    static constexpr std::uint32_t TimeoutMaximumMs = 10000;
    // A connect that no server answers gives up sooner than a live connection.
    static constexpr std::uint32_t ConnectTimeoutMinimumMs = 1000;
    static constexpr std::uint32_t ConnectTimeoutMaximumMs = 3000;

    // A server host bound to 0.0.0.0:port (0 picks a free port), or a client host with one peer.
    static std::unique_ptr<EnetHost> CreateServer(std::uint16_t port, std::size_t maxPeers);
    static std::unique_ptr<EnetHost> CreateClient();
    ~EnetHost();
    EnetHost(const EnetHost&) = delete;
    EnetHost& operator=(const EnetHost&) = delete;

    // Starts connecting; the connection id, or 0 with error set.
    std::int32_t Connect(const std::string& host, std::uint16_t port, HostError& error);
    // False when the connection is not up or the packet is too large.
    bool Send(std::int32_t connectionId, std::uint8_t channel, std::span<const std::uint8_t> data);
    // Drops the peer at once (the other end is told); this host raises no event for it.
    void Disconnect(std::int32_t connectionId);
    void DisconnectAll();
    // Delivers every pending event, then sends what was queued.
    void Service(const HostEvents& events);
    void Flush();

    bool IsConnected(std::int32_t connectionId) const;
    std::vector<std::int32_t> ConnectionIds() const;
    std::uint16_t Port() const;
    // Bytes ENet has put on the socket (its protocol headers included, UDP and IP not).
    std::uint64_t TotalSentBytes() const;

private:
    explicit EnetHost(_ENetHost* host);
    std::int32_t Remember(_ENetPeer* peer);
    void Forget(_ENetPeer* peer);

    _ENetHost* _host = nullptr;
    std::int32_t _nextConnectionId = FirstConnectionId;
    std::unordered_map<std::int32_t, _ENetPeer*> _peers;
};

}  // namespace torvane::platform::netlib
