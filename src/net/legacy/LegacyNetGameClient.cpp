/*
 * Runs a connection attempt and the message traffic over the older layer's client. Connect stores
 * the two callbacks, registers the layer's notifications and then hands over to the connector. The
 * notifications use the stored failure callback to tell a failed attempt from a later drop or
 * error. Outgoing messages are framed in one reused writer, while incoming ones reach their
 * callback through a reader wrapper.
 */
#include "net/legacy/LegacyNetGameClient.h"

#include <exception>

#include "foundation/core/Logger.h"
#include "net/legacy/LegacyNetConfig.h"
#include "net/legacy/LegacyNetWrappers.h"

namespace torvane {

using platform::netlib::LegacyMessage;
namespace LegacyMsgType = platform::netlib::LegacyMsgType;

void LegacyNetGameClient::Connector::Connect(platform::netlib::LegacyClient& client, const std::string& host, int port) {
    client.Connect(host, static_cast<std::uint16_t>(port));
}

void LegacyNetGameClient::Throttler::Connect(platform::netlib::LegacyClient& client, const std::string& host, int port) {
    client.ConnectWithSimulator(host, static_cast<std::uint16_t>(port), latency, packetLoss);
}

LegacyNetGameClient::LegacyNetGameClient(std::unique_ptr<IConnector> connector) : _connector(std::move(connector)) {
    _client.Configure(LegacyNetConfig::GetHostTopology());
}

void LegacyNetGameClient::Connect(const std::string& host, int port, std::function<void()> success,
                                  std::function<void(std::int32_t)> failure) {
    OnConnectedHandler = std::move(success);
    OnConnectErrorHandler = std::move(failure);
    // Must come before the connector starts, so that no notification of the attempt is missed.
    RegisterNotifications();
    _connector->Connect(_client, host, port);
}

void LegacyNetGameClient::RegisterNotifications() {
    _client.RegisterHandler(LegacyMsgType::Connect, [this](const LegacyMessage&) {
        // Moved out and cleared before the call, so a callback that starts a new Connect does not
        // have its fresh handlers wiped. Clearing the failure callback marks the attempt as over.
        const auto success = std::move(OnConnectedHandler);
        OnConnectedHandler = nullptr;
        OnConnectErrorHandler = nullptr;
        if (success) success();
    });
    _client.RegisterHandler(LegacyMsgType::Disconnect, [this](const LegacyMessage&) {
        UnregisterNotifications();
        const auto failure = std::move(OnConnectErrorHandler);
        OnConnectedHandler = nullptr;
        OnConnectErrorHandler = nullptr;
        // A failure callback still in place means the attempt never finished, so the drop goes to
        // it. Otherwise an established connection was lost and the event is raised.
        if (failure) {
            failure(DroppedWhileConnecting);
        } else {
            _onDisconnected.Invoke();
        }
    });
    _client.RegisterHandler(LegacyMsgType::Error, [this](const LegacyMessage& message) {
        // Only the first byte of the body is the code; an empty body counts as 0.
        const std::int32_t code = message.body.empty() ? 0 : message.body[0];
        const auto failure = std::move(OnConnectErrorHandler);
        OnConnectedHandler = nullptr;
        OnConnectErrorHandler = nullptr;
        if (failure) {
            failure(code);
        } else {
            _onError.Invoke(code);
        }
    });
}

void LegacyNetGameClient::UnregisterNotifications() {
    _client.UnregisterHandler(LegacyMsgType::Connect);
    _client.UnregisterHandler(LegacyMsgType::Disconnect);
    _client.UnregisterHandler(LegacyMsgType::Error);
}

void LegacyNetGameClient::Disconnect() {
    // Unregistered first, so that the player's own disconnect does not raise the disconnect event.
    UnregisterNotifications();
    _client.Disconnect();
}

void LegacyNetGameClient::SetMessageCallback(std::int16_t type, MessageCallback callback) {
    _client.RegisterHandler(static_cast<std::uint16_t>(type), [type, callback = std::move(callback)](const LegacyMessage& message) {
        // An exception from reading or from the callback costs only this message; it is logged and
        // does not reach the layer's pump.
        try {
            LegacyNetReaderWrapper reader(message.Reader());
            callback(reader);
        } catch (const std::exception& error) {
            Logger::LogError("[LegacyNet] Dropped gameplay message {0}: {1}", type, error.what());
        }
    });
}

void LegacyNetGameClient::SendByChannel(std::uint8_t channel, std::int16_t type, const IMessageBase& message) {
    // Without a live connection the message is dropped silently, not queued.
    if (!_client.HasConnection() || !_client.IsConnected()) return;
    _writer.StartMessage(static_cast<std::uint16_t>(type));
    LegacyNetWriterWrapper wrapper(_writer);
    message.Serialize(wrapper);
    // Closes the frame, so it has to run after the body is serialised and before Data() is sent.
    _writer.FinishMessage();
    _client.Send(channel, _writer.Data());
}

}  // namespace torvane
