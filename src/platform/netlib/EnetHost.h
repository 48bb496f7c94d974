#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/RepeatedLog.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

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
//
// A server host holds against peers that speak ENet but not the game: a peer that never finishes
// its handshake is dropped HalfOpenTimeoutMs after its first datagram, and no address may hold
// more than HalfOpenPerAddress of them (nor PeersPerAddress peers in all) nor all of them more
// than HalfOpenSlots, which the host
// keeps beside its connection limit so handshakes never take a connected peer's slot. A datagram
// whose fragments claim more than a game packet can need is dropped before ENet allocates for
// it, a peer may hold at most MaxWaitingBytes of incomplete packets, Service stops after its
// time budget, and a peer past FaultLimit faults is closed.
//
// When every connection slot is taken, a newcomer takes the slot of a stranger (a connection the
// owner has not marked seated) that has had StrangerGraceMs to be seated, from the address that
// holds the most strangers, provided that address holds at least two more of them than the
// newcomer's; the oldest of them goes. Peers that never join and connect again as soon as they
// are closed so keep no player out unless they come from about as many addresses as there are
// slots; seated connections are never closed to make room.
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
    static constexpr std::size_t HalfOpenPerAddress = 8;
    // Connections of one address, handshakes included: two matches' seats behind one NAT.
    static constexpr std::size_t PeersPerAddress = 16;
    static constexpr std::size_t HalfOpenSlots = 32;
    static constexpr std::uint32_t HalfOpenTimeoutMs = 2000;
    // Time a new connection has to be seated before a newcomer may take its slot.
    static constexpr std::uint32_t StrangerGraceMs = 1000;
    // The smallest fragment ENet makes (its minimum MTU less the headers) sets how many
    // fragments a packet of MaxPacketBytes can take.
    static constexpr std::size_t MinimumFragmentBytes = 576 - 4 - 24;
    static constexpr std::size_t MaxFragmentCount = (MaxPacketBytes + MinimumFragmentBytes - 1) / MinimumFragmentBytes;
    static constexpr std::size_t MaxWaitingBytes = 4 * MaxPacketBytes;
    static constexpr double ServiceBudgetMs = 4.0;
    static constexpr std::uint32_t FaultLimit = 32;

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
    // Delivers pending events for at most ServiceBudgetMs, then sends what was queued; what is
    // left waits for the next call.
    void Service(const HostEvents& events);
    // Counts one fault of the peer (a datagram or message the game cannot use); past FaultLimit
    // the peer takes no more events and is closed at the end of Service, which raises its
    // disconnected event; true is returned then.
    bool CountFault(std::int32_t connectionId);
    // A seated connection (a player in a match) keeps its slot whoever else comes.
    void SetSeated(std::int32_t connectionId, bool seated);
    void Flush();

    bool IsConnected(std::int32_t connectionId) const;
    std::vector<std::int32_t> ConnectionIds() const;
    std::uint16_t Port() const;
    // Bytes ENet has put on the socket (its protocol headers included, UDP and IP not).
    std::uint64_t TotalSentBytes() const;

private:
    struct HalfOpen {
        std::uint32_t connectId = 0;
        std::uint32_t since = 0;
    };

    EnetHost(_ENetHost* host, std::size_t maxConnections);
    std::int32_t Remember(_ENetPeer* peer);
    void Forget(_ENetPeer* peer);
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    // 1 to drop the datagram ENet has just received, 0 to let ENet read it.
    int Screen();
    bool AdmitConnect(std::uint32_t connectId) const;
    // The stranger whose slot a newcomer from that address may take, or 0.
    std::int32_t SlotToTake(std::uint32_t newcomerHost) const;
    void TakeSlot(std::int32_t connectionId, const HostEvents& events);
    void ExpireHalfOpen();
    void CloseFaulty(const HostEvents& events);

    _ENetHost* _host = nullptr;
    std::size_t _maxConnections = 0;
    std::int32_t _nextConnectionId = FirstConnectionId;
    std::unordered_map<std::int32_t, _ENetPeer*> _peers;
    std::unordered_map<_ENetPeer*, HalfOpen> _halfOpen;
    // Only a datagram that names no peer can open a handshake: until one comes, and while none
    // is open, the peers need no walk for handshakes to expire.
    bool _peerlessDatagram = false;
    std::unordered_map<std::int32_t, std::uint32_t> _faults;
    std::unordered_map<std::int32_t, std::uint32_t> _connectedAt;
    std::unordered_set<std::int32_t> _seated;
    std::vector<std::int32_t> _faulty;
    engine::RepeatedLog _log;
};

}  // namespace torvane::platform::netlib
