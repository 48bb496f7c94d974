/*
 * Accepts clients through the networking library and routes their messages to gameplay handlers.
 * Listen ties the library's notifications to the stored delegates, wrapping each connection id on
 * the way. A message is unwrapped, looked up by gameplay id and handled at once; one that cannot
 * be handled is logged and counted against its connection.
 */
#include "net/netlib/NetLibServer.h"

#include <exception>

#include "foundation/core/Logger.h"
#include "net/netlib/NetLibConnectionWrapper.h"
#include "net/netlib/NetLibMessageWrapper.h"

namespace torvane {

NetLibServer::NetLibServer() : NetLibServer(static_cast<std::size_t>(NetworkingConfig::MaxConnections)) {}

// The pool is built from _server, which therefore has to be declared before it in the class.
NetLibServer::NetLibServer(std::size_t maxConnections)
    : _maxConnections(maxConnections), _server(std::make_shared<platform::netlib::NetServer>()), _connectionPool(_server) {}

bool NetLibServer::Listen(int port) {
    // Checked before the cast to 16 bits, which would turn 65536 into port 0.
    if (port < 0 || port > 65535) return false;
    _server->SetConnectedHandler([this](std::int32_t id) {
        // The delegate is looked up at the time of the event, so one set after Listen still takes
        // effect. Making the wrapper also authenticates the connection.
        if (_onConnectedHandler) _onConnectedHandler(std::make_shared<NetLibConnectionWrapper>(_server, id));
    });
    // A closed connection is no longer authenticated, so its wrapper must not mark it again.
    _server->SetDisconnectedHandler([this](std::int32_t id) {
        if (_onDisconnectedHandler)
            _onDisconnectedHandler(std::make_shared<NetLibConnectionWrapper>(std::weak_ptr<platform::netlib::NetServer>(), id));
    });
    _server->SetErrorHandler([this](std::int32_t id, std::uint8_t error) {
        if (_onDataErrorHandler) _onDataErrorHandler(std::make_shared<NetLibConnectionWrapper>(_server, id), error);
    });
    _server->RegisterHandler(
        NetLibMessage::LibraryKind, [this](std::int32_t id, platform::netlib::NetReader& body) { OnMessage(id, body); }, true);
    return _server->Listen(static_cast<std::uint16_t>(port), _maxConnections);
}

void NetLibServer::OnMessage(std::int32_t connectionId, platform::netlib::NetReader& body) {
    // Stays 0 in the log when the envelope could not be read.
    std::int16_t type = 0;
    try {
        const NetLibMessage message = NetLibExtension::ReadNetLibMessage(body);
        type = message.msgType;
        const auto found = _handlers.find(type);
        if (found == _handlers.end()) {
            _log.Error("no-handler", Format("[NetLib] No handler for gameplay message {0} from connection {1}.", type, connectionId));
            _server->CountFault(connectionId);
            return;
        }
        // A copy, because the handler may replace or unregister itself while it runs, which would
        // destroy the stored one.
        const GameNetworkMessageDelegate handler = found->second;
        NetLibMessageWrapper wrapped(message, _server, connectionId);
        handler(wrapped);
    } catch (const std::exception& error) {
        _log.Error("unreadable",
                   Format("[NetLib] Dropped gameplay message {0} from connection {1}: {2}", type, connectionId, std::string(error.what())));
        _server->CountFault(connectionId);
    }
}

}  // namespace torvane
