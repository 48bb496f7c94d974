#include "platform/netlib/EnetHost.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>

namespace torvane::platform::netlib {

namespace {

void InitializeEnetOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

std::int32_t IdOf(const ENetPeer* peer) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(peer->data)); }

}  // namespace

EnetHost::EnetHost(ENetHost* host) : _host(host) { _host->maximumPacketSize = MaxPacketBytes; }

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
    ENetHost* host = enet_host_create(&address, maxPeers, ChannelCount, 0, 0);
    if (host == nullptr) return nullptr;
    return std::unique_ptr<EnetHost>(new EnetHost(host));
}

std::unique_ptr<EnetHost> EnetHost::CreateClient() {
    InitializeEnetOnce();
    ENetHost* host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
    if (host == nullptr) return nullptr;
    return std::unique_ptr<EnetHost>(new EnetHost(host));
}

std::int32_t EnetHost::Remember(ENetPeer* peer) {
    // Ids only grow, so a late packet of a closed connection can never reach a new one.
    const std::int32_t id = _nextConnectionId++;
    peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    _peers[id] = peer;
    enet_peer_timeout(peer, TimeoutLimit, TimeoutMinimumMs, TimeoutMaximumMs);
    return id;
}

void EnetHost::Forget(ENetPeer* peer) {
    const std::int32_t id = IdOf(peer);
    _peers.erase(id);
    peer->data = nullptr;
}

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
    enet_peer_timeout(peer, TimeoutLimit, ConnectTimeoutMinimumMs, ConnectTimeoutMaximumMs);
    enet_host_flush(_host);
    return id;
}

bool EnetHost::Send(std::int32_t connectionId, std::uint8_t channel, std::span<const std::uint8_t> data) {
    const auto found = _peers.find(connectionId);
    if (found == _peers.end() || found->second->state != ENET_PEER_STATE_CONNECTED) return false;
    if (data.size() > MaxPacketBytes || channel >= ChannelCount) return false;
    const enet_uint32 flags = channel == 0 ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(found->second, channel, packet) != 0) {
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
    for (const std::int32_t id : ConnectionIds()) Disconnect(id);
}

void EnetHost::Service(const HostEvents& events) {
    ENetEvent event{};
    while (enet_host_service(_host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                std::int32_t id = IdOf(event.peer);
                if (id == 0) id = Remember(event.peer);
                enet_peer_timeout(event.peer, TimeoutLimit, TimeoutMinimumMs, TimeoutMaximumMs);
                if (events.connected) events.connected(id);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const std::int32_t id = IdOf(event.peer);
                if (id == 0) break;
                Forget(event.peer);
                if (events.disconnected) events.disconnected(id);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const std::int32_t id = IdOf(event.peer);
                if (id != 0 && events.received) {
                    events.received(id, event.channelID, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    enet_host_flush(_host);
}

void EnetHost::Flush() { enet_host_flush(_host); }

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
