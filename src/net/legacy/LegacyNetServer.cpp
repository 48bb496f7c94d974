/*
 * Connects the older layer's simple server to the transport's handlers. The constructor applies
 * the topology and installs forwarders that wrap a connection id in a connection object before
 * passing it on. Registered message handlers get the same treatment, with a guard around each
 * call.
 */
#include "net/legacy/LegacyNetServer.h"

#include <exception>

#include "foundation/core/Logger.h"
#include "net/legacy/LegacyNetConfig.h"

namespace torvane {

LegacyNetServer::LegacyNetServer() : _server(std::make_shared<LegacyNetSimpleServerImp>()), _connectionPool(_server) {
    _server->Configure(LegacyNetConfig::GetHostTopology());
    // The forwarders look up the handler when the event happens, so handlers may be set or
    // replaced after construction, and an unset one is skipped. They capture this, so the object
    // must stay in place while the simple server can raise events.
    _server->OnConnectedEvent = [this](std::int32_t id) {
        if (_onConnectedHandler) _onConnectedHandler(std::make_shared<LegacyNetConnectionWrapper>(_server, id));
    };
    _server->OnDisconnectedEvent = [this](std::int32_t id) {
        if (_onDisconnectedHandler) _onDisconnectedHandler(std::make_shared<LegacyNetConnectionWrapper>(_server, id));
    };
    _server->OnConnectErrorEvent = [this](std::int32_t id, std::uint8_t error) {
        if (_onConnectErrorHandler) _onConnectErrorHandler(id, error);
    };
    _server->OnDisconnectErrorEvent = [this](std::int32_t id, std::uint8_t error) {
        if (_onDisconnectErrorHandler) _onDisconnectErrorHandler(std::make_shared<LegacyNetConnectionWrapper>(_server, id), error);
    };
    _server->OnDataErrorEvent = [this](std::int32_t id, std::uint8_t error) {
        if (_onDataErrorHandler) _onDataErrorHandler(std::make_shared<LegacyNetConnectionWrapper>(_server, id), error);
    };
}

bool LegacyNetServer::Configure(const NetworkingConfig&) { return _server->Configure(LegacyNetConfig::GetHostTopology()); }

bool LegacyNetServer::Listen(int port) {
    // Checked before the cast, which would otherwise wrap: 65536 would become port 0.
    if (port < 0 || port > 65535) return false;
    return _server->Listen(static_cast<std::uint16_t>(port));
}

void LegacyNetServer::RegisterHandler(std::int16_t msgType, GameNetworkMessageDelegate handler) {
    _server->RegisterHandler(static_cast<std::uint16_t>(msgType),
                             [this, msgType, handler = std::move(handler)](const platform::netlib::LegacyMessage& message) {
                                 try {
                                     // Lives only for this call, so a handler must not keep a
                                     // reference to it. The server is passed along so that the
                                     // handler can reach the sender's connection.
                                     LegacyNetMessageWrapper wrapped(message, _server);
                                     handler(wrapped);
                                 } catch (const std::exception& error) {
                                     Logger::LogError("[LegacyNet] Dropped gameplay message {0} from connection {1}: {2}", msgType,
                                                      message.connectionId, error.what());
                                 }
                             });
}

}  // namespace torvane
