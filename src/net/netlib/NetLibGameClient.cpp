/*
 * Connects to a server through the networking library and carries gameplay messages both ways.
 * Connect stores the two outcome callbacks, registers the library handlers and only then starts
 * the attempt. The library's connected, disconnected and error notifications either settle that
 * attempt or, when no failure callback is waiting, go out through the events. Incoming messages
 * are unwrapped and passed to the callback registered under their gameplay id.
 */
#include "net/netlib/NetLibGameClient.h"

#include <exception>
#include <stdexcept>

#include "foundation/core/Logger.h"
#include "net/netlib/NetLibExtension.h"
#include "net/netlib/NetLibReaderWrapper.h"

namespace torvane {

void NetLibGameClient::Connector::Connect(platform::netlib::NetClient& client, const std::string& host, int port) {
    client.Connect(host, static_cast<std::uint16_t>(port));
}

void NetLibGameClient::Throttler::Connect(platform::netlib::NetClient&, const std::string&, int) {
    throw std::logic_error("Throttling is not supported by the networking-library adapter.");
}

NetLibGameClient::NetLibGameClient(std::unique_ptr<IConnector> connector) : _connector(std::move(connector)) {}

void NetLibGameClient::Connect(const std::string& host, int port, std::function<void()> success,
                               std::function<void(std::int32_t)> failure) {
    _onConnectedHandler = std::move(success);
    _onConnectErrorHandler = std::move(failure);
    // Registration comes before the attempt, so that no notification from it can arrive without a
    // handler.
    RegisterHandlers();
    _connector->Connect(_client, host, port);
}

void NetLibGameClient::RegisterHandlers() {
    _client.SetConnectedHandler([this] { OnConnected(); });
    _client.SetDisconnectedHandler([this] { OnDisconnected(); });
    _client.SetErrorHandler([this](std::uint8_t error) { OnError(error); });
    _client.RegisterHandler(
        NetLibMessage::LibraryKind, [this](platform::netlib::NetReader& body) { OnMessage(body); }, true);
}

void NetLibGameClient::UnregisterHandlers() {
    _client.SetConnectedHandler({});
    _client.SetDisconnectedHandler({});
    _client.SetErrorHandler({});
    _client.UnregisterHandler(NetLibMessage::LibraryKind);
}

void NetLibGameClient::Disconnect() {
    // The handlers go first, so the disconnect below raises neither the failure callback nor the
    // disconnected event.
    UnregisterHandlers();
    _client.Disconnect();
}

void NetLibGameClient::OnConnected() {
    // Moved into a local before the call, because the callback may start a new Connect, which
    // fills these members again; clearing them afterwards would wipe the new attempt's callbacks.
    const auto success = std::move(_onConnectedHandler);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    _onConnectedHandler = nullptr;
    _onConnectErrorHandler = nullptr;
    // Set before success runs, so the connection is already authenticated when the callback begins
    // to use it.
    _client.SetAuthenticated(true);
    if (success) success();
}

void NetLibGameClient::OnDisconnected() {
    UnregisterHandlers();
    const auto failure = std::move(_onConnectErrorHandler);
    _onConnectedHandler = nullptr;
    _onConnectErrorHandler = nullptr;
    // A failure callback still waiting means the connection never came up, so the drop is reported
    // to it alone. After OnConnected it is empty and the event is raised instead.
    if (failure) {
        failure(DroppedWhileConnecting);
    } else {
        _onDisconnected.Invoke();
    }
}

void NetLibGameClient::OnError(std::uint8_t error) {
    const auto failure = std::move(_onConnectErrorHandler);
    _onConnectedHandler = nullptr;
    _onConnectErrorHandler = nullptr;
    // The error uses up the waiting attempt: both callbacks are cleared before the call. The
    // library handlers stay registered, unlike after a disconnect.
    if (failure) {
        failure(error);
    } else {
        _onError.Invoke(error);
    }
}

void NetLibGameClient::OnMessage(platform::netlib::NetReader& body) {
    // Declared outside the try so that the catch can log it; it remains 0 when the envelope itself
    // could not be read.
    std::int16_t type = 0;
    try {
        const NetLibMessage message = NetLibExtension::ReadNetLibMessage(body);
        type = message.msgType;
        const auto found = _msgActions.find(type);
        if (found == _msgActions.end()) {
            Logger::LogError("[NetLib] No handler for gameplay message {0}.", type);
            return;
        }
        // The callback may replace itself while it runs.
        const MessageCallback callback = found->second;
        // A reader over the payload alone, so a callback cannot read past its own message.
        NetLibReaderWrapper reader{platform::netlib::NetReader(message.msgData)};
        callback(reader);
    } catch (const std::exception& error) {
        Logger::LogError("[NetLib] Dropped gameplay message {0}: {1}", type, error.what());
    }
}

void NetLibGameClient::SendOn(std::uint8_t channel, std::int16_t type, const IMessageBase& message) {
    // A message sent while disconnected is dropped without a log entry.
    if (!_client.IsConnected()) return;
    NetLibExtension::WriteNetLibMessage(_writer, type, message);
    if (!_client.Send(NetLibMessage::LibraryKind, channel, _writer.Data())) {
        Logger::LogError("[NetLib] Gameplay message {0} of {1} bytes was not sent.", type, static_cast<std::uint64_t>(_writer.Size()));
    }
}

}  // namespace torvane
