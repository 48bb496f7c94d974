/*
 * Adapts the older layer's client to the IClient interface. How the connection is opened is left
 * to a connector chosen at construction, either direct or through the network simulator, and all
 * later traffic is the same for both. Sends go through one helper that differs only in the
 * channel, and incoming messages are dispatched by the layer to the callbacks registered with it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/transport/IClient.h"
#include "platform/netlib/LegacyClient.h"
#include "platform/netlib/LegacyWriter.h"

namespace torvane {

// The transport client over the older networking layer: each gameplay message is one message
// of the layer, its type the gameplay id. The layer keeps the handler table.
class LegacyNetGameClient final : public IClient {
public:
    // The one step that varies between a normal and a simulated connection; it gets the client for
    // the call and does not own it.
    class IConnector {
    public:
        virtual ~IConnector() = default;
        virtual void Connect(platform::netlib::LegacyClient& client, const std::string& host, int port) = 0;
    };
    class Connector final : public IConnector {
    public:
        void Connect(platform::netlib::LegacyClient& client, const std::string& host, int port) override;
    };
    // Connects through the layer's delay and loss simulator.
    class Throttler final : public IConnector {
    public:
        Throttler(int latency, float packetLoss) : latency(latency), packetLoss(packetLoss) {}
        void Connect(platform::netlib::LegacyClient& client, const std::string& host, int port) override;
        const int latency;
        const float packetLoss;
    };

    // Takes ownership of the connector, which must not be null, since Connect calls it without a
    // check.
    explicit LegacyNetGameClient(std::unique_ptr<IConnector> connector);

    platform::engine::Event<>& OnDisconnectedHandler() override { return _onDisconnected; }
    platform::engine::Event<std::int32_t>& OnErrorHandler() override { return _onError; }
    void Connect(const std::string& host, int port, std::function<void()> success, std::function<void(std::int32_t)> failure) override;
    bool IsConnected() const override { return _client.IsConnected(); }
    void Disconnect() override;
    // Unlike Disconnect, this leaves the notifications registered, so a Disconnect message from
    // the layer is still handled.
    void ForceDisconnect() override { _client.Disconnect(); }
    void Dispose() override { _client.Shutdown(); }
    // The layer pumps its clients itself.
    void Update() override {}
    // Channel 0 is the reliable, sequenced one in LegacyNetConfig, channel 1 the unreliable one.
    void Send(std::int16_t type, const IMessageBase& message) override { SendByChannel(0, type, message); }
    void SendUnreliable(std::int16_t type, const IMessageBase& message) override { SendByChannel(1, type, message); }
    void SetMessageCallback(std::int16_t type, MessageCallback callback) override;
    void RemoveHandler(std::int16_t type) override { _client.UnregisterHandler(static_cast<std::uint16_t>(type)); }

    const platform::netlib::LegacyClient& Layer() const { return _client; }

private:
    void RegisterNotifications();
    void UnregisterNotifications();
    void SendByChannel(std::uint8_t channel, std::int16_t type, const IMessageBase& message);

    platform::engine::Event<> _onDisconnected;
    platform::engine::Event<std::int32_t> _onError;
    platform::netlib::LegacyClient _client;
    std::unique_ptr<IConnector> _connector;
    // Shared by all sends; each one starts a new message in it, so serialising a message must not
    // send another through this client.
    platform::netlib::LegacyWriter _writer;
    std::function<void()> OnConnectedHandler;
    // Set only while an attempt is pending. Whether it holds a callback decides if a drop or error
    // belongs to the attempt or goes to the events.
    std::function<void(std::int32_t)> OnConnectErrorHandler;
};

}  // namespace torvane
