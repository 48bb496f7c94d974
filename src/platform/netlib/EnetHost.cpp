/*
 * Runs one ENet host for its owner: Service pumps ENet and turns its events into callbacks keyed
 * by connection id, while the intercept hook screens raw datagrams before ENet parses them. A
 * connection's id is kept in peer->data and as the key in _peers; Remember sets both and Forget
 * clears both, so a peer whose data is null has no connection the owner knows of. A peer that
 * reaches the fault limit is only queued while ENet may still be reading from it, and is closed
 * after the event loop. Unfinished handshakes have no id and are tracked by peer pointer until
 * they complete or expire.
 */
#include "platform/netlib/EnetHost.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace torvane::platform::netlib {

namespace {

// Both factories call this before creating a host; call_once makes concurrent first calls wait for
// the one doing the work. Deinitialization is registered only after a successful start, so the two
// stay paired.
void InitializeEnetOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

// The id is the pointer value itself, not something it points to. Null data therefore reads as 0,
// which is never a connection id.
std::int32_t IdOf(const ENetPeer* peer) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(peer->data)); }

// A peer we are connecting to ourselves (state CONNECTING) does not count here, so the handshake
// limits and expiry leave outgoing connects alone.
bool IsHalfOpen(const ENetPeer& peer) {
    return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
           peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

// Datagram fields may sit at unaligned offsets, so they are copied instead of read through a cast
// pointer. The bytes stay in network order, and the caller must have checked that sizeof(T) bytes
// are there.
template <typename T>
T ReadAt(const std::uint8_t* data) {
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

std::string AddressText(const ENetAddress& address) {
    char text[64] = {};
    enet_address_get_host_ip(&address, text, sizeof(text));
    return std::string(text) + ":" + std::to_string(address.port);
}

// The host whose Service is running on this thread: ENet's intercept callback carries no owner.
thread_local EnetHost* tServicing = nullptr;

}  // namespace

EnetHost::EnetHost(ENetHost* host, std::size_t maxConnections) : _host(host), _maxConnections(maxConnections) {
    _host->maximumPacketSize = MaxPacketBytes;
    _host->maximumWaitingData = MaxWaitingBytes;
    _host->intercept = &EnetHost::Intercept;
}

// The host is destroyed last because the pointers in _peers point into its peer array. The owner
// gets no disconnected events from here.
EnetHost::~EnetHost() {
    for (auto& [id, peer] : _peers) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(_host);
    enet_host_destroy(_host);
}

std::unique_ptr<EnetHost> EnetHost::CreateServer(std::uint16_t port, std::size_t maxPeers) {
    InitializeEnetOnce();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // ENet gets more peers than the owner asked for: with maxPeers 100 it has 132, while
    // _maxConnections stays 100. ENet refuses more than 4095 peers, so a maxPeers above 4063
    // returns null.
    ENetHost* host = enet_host_create(&address, maxPeers + HalfOpenSlots, ChannelCount, 0, 0);
    if (host == nullptr) return nullptr;
    host->duplicatePeers = PeersPerAddress;
    return std::unique_ptr<EnetHost>(new EnetHost(host, maxPeers));
}

std::unique_ptr<EnetHost> EnetHost::CreateClient() {
    InitializeEnetOnce();
    // With no address the host only connects outwards, and its single peer means that a second
    // Connect fails with NoFreePeer while the first peer is in use.
    ENetHost* host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
    if (host == nullptr) return nullptr;
    return std::unique_ptr<EnetHost>(new EnetHost(host, 1));
}

// Runs at Connect for outgoing peers and at the CONNECT event for incoming ones. The time stored
// here starts the grace period that SlotToTake respects.
std::int32_t EnetHost::Remember(ENetPeer* peer) {
    // Ids only grow, so a late packet of a closed connection can never reach a new one.
    const std::int32_t id = _nextConnectionId++;
    peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    _peers[id] = peer;
    _connectedAt[id] = enet_time_get();
    enet_peer_timeout(peer, TimeoutLimit, TimeoutMinimumMs, TimeoutMaximumMs);
    return id;
}

// Clearing data matters as much as erasing the entries: ENet reuses its peer slots, and a stale
// value would carry the old id into the next connection.
void EnetHost::Forget(ENetPeer* peer) {
    const std::int32_t id = IdOf(peer);
    _peers.erase(id);
    _faults.erase(id);
    _connectedAt.erase(id);
    _seated.erase(id);
    peer->data = nullptr;
}

// An id that is no longer connected is ignored, so a late call leaves nothing behind in _seated.
// An unseated connection is a stranger again at once, and its age still counts from when it
// connected, not from when it lost its seat.
void EnetHost::SetSeated(std::int32_t connectionId, bool seated) {
    if (!seated) {
        _seated.erase(connectionId);
    } else if (_peers.contains(connectionId)) {
        _seated.insert(connectionId);
    }
}

// The first pass counts strangers per address, the second picks one. If the newcomer's address
// holds 1 stranger, an address with 3 can lose one (3 >= 1 + 2) but an address with 2 cannot.
// After that swap both hold 2, so the two addresses cannot keep taking slots from each other.
std::int32_t EnetHost::SlotToTake(std::uint32_t newcomerHost) const {
    std::unordered_map<std::uint32_t, std::size_t> strangers;
    for (const auto& [id, peer] : _peers) {
        if (!_seated.contains(id)) ++strangers[peer->address.host];
    }
    const auto newcomer = strangers.find(newcomerHost);
    const std::size_t newcomerCount = newcomer != strangers.end() ? newcomer->second : 0;
    const enet_uint32 now = enet_time_get();
    std::int32_t chosen = 0;
    std::size_t chosenCount = 0;
    std::uint32_t chosenAge = 0;
    for (const auto& [id, peer] : _peers) {
        if (_seated.contains(id)) continue;
        const auto since = _connectedAt.find(id);
        // Unsigned subtraction keeps the age right when the millisecond clock wraps around.
        const std::uint32_t age = since != _connectedAt.end() ? now - since->second : 0;
        // A stranger still in its grace period cannot be chosen, yet it was counted above and so
        // still adds to how crowded its address is.
        if (age < StrangerGraceMs) continue;
        const std::size_t count = strangers[peer->address.host];
        if (count < newcomerCount + 2) continue;
        // The crowd size decides first; age only breaks ties, which include all strangers of the
        // same address.
        if (count > chosenCount || (count == chosenCount && age > chosenAge)) {
            chosen = id;
            chosenCount = count;
            chosenAge = age;
        }
    }
    return chosen;
}

void EnetHost::TakeSlot(std::int32_t connectionId, const HostEvents& events) {
    const auto found = _peers.find(connectionId);
    if (found == _peers.end()) return;
    ENetPeer* peer = found->second;
    _log.Warning("slot-taken", "[NetLib] Closed connection " + std::to_string(connectionId) + " from " + AddressText(peer->address) +
                                   ": it had not joined, and a newcomer from a less crowded address needs its slot.");
    // Forget comes first so the callback finds the connection already gone.
    // enet_peer_disconnect_now raises no ENet event, so the disconnected callback has to be made
    // here.
    Forget(peer);
    enet_peer_disconnect_now(peer, 0);
    if (events.disconnected) events.disconnected(connectionId);
}

// The id is valid as soon as this returns, before the handshake; the connected event follows from
// a later Service, or a disconnected event if nobody answers. Resolving a host name can block the
// caller.
std::int32_t EnetHost::Connect(const std::string& host, std::uint16_t port, HostError& error) {
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        error = HostError::AddressResolutionFailed;
        return 0;
    }
    address.port = port;
    ENetPeer* peer = enet_host_connect(_host, &address, ChannelCount, 0);
    if (peer == nullptr) {
        error = HostError::NoFreePeer;
        return 0;
    }
    error = HostError::None;
    const std::int32_t id = Remember(peer);
    // Replaces the live-connection time-outs that Remember has just set; Service puts those back
    // when the connection is up.
    enet_peer_timeout(peer, TimeoutLimit, ConnectTimeoutMinimumMs, ConnectTimeoutMaximumMs);
    // Sends the CONNECT now instead of at the next Service.
    enet_host_flush(_host);
    return id;
}

// Only queues the packet; it leaves with the next Service or Flush. A payload of exactly
// MaxPacketBytes is still accepted.
bool EnetHost::Send(std::int32_t connectionId, std::uint8_t channel, std::span<const std::uint8_t> data) {
    const auto found = _peers.find(connectionId);
    if (found == _peers.end() || found->second->state != ENET_PEER_STATE_CONNECTED) return false;
    if (data.size() > MaxPacketBytes || channel >= ChannelCount) return false;
    const enet_uint32 flags = channel == 0 ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(found->second, channel, packet) != 0) {
        // ENet takes ownership of the packet only when the send succeeds, so a refused one must be
        // freed here.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetHost::Disconnect(std::int32_t connectionId) {
    const auto found = _peers.find(connectionId);
    if (found == _peers.end()) return;
    ENetPeer* peer = found->second;
    Forget(peer);
    enet_peer_disconnect_now(peer, 0);
}

void EnetHost::DisconnectAll() {
    // Works on a copied list of ids, because Disconnect erases from _peers.
    for (const std::int32_t id : ConnectionIds()) Disconnect(id);
}

// With FaultLimit 32, faults 1 to 31 return false and the 32nd returns true. After that the id is
// unknown here, so further faults return false. When called outside Service, the peer stays open
// until the next Service.
bool EnetHost::CountFault(std::int32_t connectionId) {
    if (!_peers.contains(connectionId)) return false;
    if (++_faults[connectionId] < FaultLimit) return false;
    _log.Warning("fault-limit", "[NetLib] Closed connection " + std::to_string(connectionId) + " after " + std::to_string(FaultLimit) +
                                    " faulty messages.");
    // ENet may be in the middle of a datagram of this peer: it is closed once Service is done.
    _faulty.push_back(connectionId);
    // Forget is not used because it would clear peer->data, by which CloseFaulty finds the peer
    // again. Being out of _peers already stops sends to it and delivery of its packets.
    _peers.erase(connectionId);
    _connectedAt.erase(connectionId);
    _seated.erase(connectionId);
    return true;
}

void EnetHost::CloseFaulty(const HostEvents& events) {
    std::vector<std::int32_t> faulty;
    // Faults counted by a disconnected callback go into the emptied _faulty and wait for the next
    // Service, so the loop's list never changes under it.
    faulty.swap(_faulty);
    for (const std::int32_t id : faulty) {
        // The id has left _peers, so the peer is looked up in ENet's own array.
        for (std::size_t i = 0; i < _host->peerCount; ++i) {
            ENetPeer* peer = &_host->peers[i];
            if (IdOf(peer) != id) continue;
            _faults.erase(id);
            peer->data = nullptr;
            enet_peer_disconnect_now(peer, 0);
        }
        if (events.disconnected) events.disconnected(id);
    }
}

// ENet takes a plain function pointer, so the object comes from tServicing. Comparing hosts makes
// sure that a datagram is screened only by the EnetHost that owns it.
int EnetHost::Intercept(ENetHost* host, ENetEvent*) {
    if (tServicing == nullptr || tServicing->_host != host) return 0;
    return tServicing->Screen();
}

// Decides whether a CONNECT from the address just received may start a handshake.
bool EnetHost::AdmitConnect(std::uint32_t connectId) const {
    const ENetAddress& from = _host->receivedAddress;
    std::size_t fromAddress = 0;
    std::size_t total = 0;
    for (std::size_t i = 0; i < _host->peerCount; ++i) {
        const ENetPeer& peer = _host->peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) continue;
        // ENet answers a repeated CONNECT of a peer it already has by itself.
        if (peer.address.host == from.host && peer.address.port == from.port && peer.connectID == connectId) return true;
        if (!IsHalfOpen(peer)) continue;
        ++total;
        if (peer.address.host == from.host) ++fromAddress;
    }
    // With 8 handshakes open from one address its ninth is refused, and with 32 open in all the
    // next is refused from anywhere. A full host still admits a newcomer if some stranger's slot
    // could be taken; the slot itself is taken only when the handshake completes.
    return fromAddress < HalfOpenPerAddress && total < HalfOpenSlots && (_peers.size() < _maxConnections || SlotToTake(from.host) != 0);
}

// Walks the datagram's commands the way ENet will, reading only headers and lengths. Truncated or
// unknown content returns 0 and is left to ENet; 1 discards the whole datagram, including commands
// already passed.
int EnetHost::Screen() {
    const std::uint8_t* data = _host->receivedData;
    const std::size_t length = _host->receivedDataLength;
    if (length < sizeof(enet_uint16)) return 0;
    const enet_uint16 peerWord = ENET_NET_TO_HOST_16(ReadAt<enet_uint16>(data));
    // Compressed datagrams are ENet's to refuse: this host has no compressor.
    if ((peerWord & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) return 0;
    // Removes the flag and session bits to leave the peer index. For example 0x8005 carries the
    // sent-time flag and index 5, and its commands start at byte 4; without that flag they start
    // at byte 2.
    const std::size_t peerIndex = peerWord & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // Makes the next ExpireHalfOpen walk the peers even if it is tracking no handshake yet.
    if (peerIndex == ENET_PROTOCOL_MAXIMUM_PEER_ID) _peerlessDatagram = true;
    std::size_t offset = (peerWord & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
    const ENetPeer* peer = peerIndex < _host->peerCount ? &_host->peers[peerIndex] : nullptr;
    // Anyone can write a peer's index: a fault counts against the peer only from its own address.
    const ENetAddress& from = _host->receivedAddress;
    if (peer != nullptr && (peer->address.host != from.host || peer->address.port != from.port)) peer = nullptr;
    while (offset + sizeof(ENetProtocolCommandHeader) <= length) {
        const std::uint8_t command = data[offset] & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t size = enet_protocol_command_size(data[offset]);
        // Size 0 means a command number ENet does not know. The bounds check also covers the field
        // reads below, which all lie within the command's fixed size.
        if (size == 0 || offset + size > length) return 0;
        const std::uint8_t* body = data + offset;
        std::size_t payload = 0;
        switch (command) {
            case ENET_PROTOCOL_COMMAND_CONNECT:
                // connectID is passed on without byte-order conversion because ENet stores it as
                // received, and AdmitConnect compares the two.
                if (!AdmitConnect(ReadAt<enet_uint32>(body + offsetof(ENetProtocolConnect, connectID)))) {
                    _log.Warning("half-open", "[NetLib] Refused a connection attempt from " + AddressText(_host->receivedAddress) +
                                                  ": too many unfinished handshakes.");
                    return 1;
                }
                break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                payload = ENET_NET_TO_HOST_16(ReadAt<enet_uint16>(body + offsetof(ENetProtocolSendReliable, dataLength)));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                payload = ENET_NET_TO_HOST_16(ReadAt<enet_uint16>(body + offsetof(ENetProtocolSendUnreliable, dataLength)));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                payload = ENET_NET_TO_HOST_16(ReadAt<enet_uint16>(body + offsetof(ENetProtocolSendUnsequenced, dataLength)));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
                payload = ENET_NET_TO_HOST_16(ReadAt<enet_uint16>(body + offsetof(ENetProtocolSendFragment, dataLength)));
                const enet_uint32 count =
                    ENET_NET_TO_HOST_32(ReadAt<enet_uint32>(body + offsetof(ENetProtocolSendFragment, fragmentCount)));
                const enet_uint32 total = ENET_NET_TO_HOST_32(ReadAt<enet_uint32>(body + offsetof(ENetProtocolSendFragment, totalLength)));
                // ENet fragments only a packet larger than one fragment, into as few as it can.
                const bool fits = count >= 2 && count <= MaxFragmentCount && total > MinimumFragmentBytes && total <= MaxPacketBytes &&
                                  count <= (total + MinimumFragmentBytes - 1) / MinimumFragmentBytes;
                if (!fits) {
                    const std::int32_t id = peer != nullptr ? IdOf(peer) : 0;
                    _log.Warning("fragments", "[NetLib] Dropped a datagram from " + AddressText(_host->receivedAddress) + " claiming " +
                                                  std::to_string(count) + " fragments of a " + std::to_string(total) + "-byte packet.");
                    if (id != 0) CountFault(id);
                    return 1;
                }
                break;
            }
            default: break;
        }
        // Payload follows its command directly. A length that runs past the end of the datagram
        // simply ends the walk.
        offset += size + payload;
    }
    return 0;
}

// Service calls this before and after its event loop. A handshake's clock starts at the first walk
// that sees it, and walks go on while any handshake is tracked.
void EnetHost::ExpireHalfOpen() {
    if (_halfOpen.empty() && !_peerlessDatagram) return;
    _peerlessDatagram = false;
    const enet_uint32 now = enet_time_get();
    for (std::size_t i = 0; i < _host->peerCount; ++i) {
        ENetPeer* peer = &_host->peers[i];
        // A peer that finished, closed or received an id is no longer a pending handshake, so its
        // entry goes.
        if (!IsHalfOpen(*peer) || IdOf(peer) != 0) {
            _halfOpen.erase(peer);
            continue;
        }
        const auto [entry, fresh] = _halfOpen.try_emplace(peer, HalfOpen{peer->connectID, now});
        // The same peer slot can hold a different handshake by now; a changed connectID restarts
        // the clock so the new one gets its full time.
        if (!fresh && entry->second.connectId != peer->connectID) entry->second = HalfOpen{peer->connectID, now};
        if (now - entry->second.since < HalfOpenTimeoutMs) continue;
        _log.Warning("half-open-expired", "[NetLib] Dropped the unfinished handshake of " + AddressText(peer->address) + " after " +
                                              std::to_string(HalfOpenTimeoutMs) + " ms.");
        _halfOpen.erase(peer);
        // A reset tells neither side anything. The owner needs no event, because a peer without an
        // id was never reported as connected.
        enet_peer_reset(peer);
    }
}

void EnetHost::Service(const HostEvents& events) {
    using Clock = std::chrono::steady_clock;
    // The budget is checked after each event, so at least one pending event is handled per call
    // and a slow callback can overrun it.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ServiceBudgetMs));
    ExpireHalfOpen();
    // Saved and restored so that a callback may service another EnetHost on this thread without
    // this one losing its screening.
    EnetHost* const outer = tServicing;
    tServicing = this;
    ENetEvent event{};
    while (enet_host_service(_host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                std::int32_t id = IdOf(event.peer);
                // A non-zero id belongs to an outgoing connection, which Connect has already
                // remembered.
                if (id == 0) {
                    // A handshake can finish while the connected peers are at their limit.
                    if (_peers.size() >= _maxConnections) {
                        const std::int32_t taken = SlotToTake(event.peer->address.host);
                        if (taken == 0) {
                            // This peer has no id yet, so it is turned away without any event to
                            // the owner.
                            enet_peer_disconnect_now(event.peer, 0);
                            break;
                        }
                        TakeSlot(taken, events);
                    }
                    id = Remember(event.peer);
                }
                // For an outgoing connection this replaces the short connect time-outs with the
                // live ones.
                enet_peer_timeout(event.peer, TimeoutLimit, TimeoutMinimumMs, TimeoutMaximumMs);
                if (events.connected) events.connected(id);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const std::int32_t id = IdOf(event.peer);
                // Nothing to report: the owner has no connection under this peer.
                if (id == 0) break;
                Forget(event.peer);
                if (events.disconnected) events.disconnected(id);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const std::int32_t id = IdOf(event.peer);
                // A peer over the fault limit still carries its id but has left _peers, so the
                // rest of its packets are discarded. The span points into the packet destroyed
                // just below, so a receiver must copy what it wants to keep.
                if (id != 0 && _peers.contains(id) && events.received) {
                    events.received(id, event.channelID, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
        if (Clock::now() >= deadline) break;
    }
    tServicing = outer;
    // ENet is done with its datagrams here, so queued peers can be closed.
    CloseFaulty(events);
    ExpireHalfOpen();
    _log.Flush();
    enet_host_flush(_host);
}

void EnetHost::Flush() { enet_host_flush(_host); }

// False while a handshake is still running, even though Connect has already given out the id.
bool EnetHost::IsConnected(std::int32_t connectionId) const {
    const auto found = _peers.find(connectionId);
    return found != _peers.end() && found->second->state == ENET_PEER_STATE_CONNECTED;
}

std::vector<std::int32_t> EnetHost::ConnectionIds() const {
    std::vector<std::int32_t> ids;
    ids.reserve(_peers.size());
    for (const auto& [id, peer] : _peers) {
        if (peer->state == ENET_PEER_STATE_CONNECTED) ids.push_back(id);
    }
    return ids;
}

std::uint16_t EnetHost::Port() const { return _host->address.port; }

std::uint64_t EnetHost::TotalSentBytes() const { return _host->totalSentData; }

}  // namespace torvane::platform::netlib
