/*
 * Ties the proxy's four connection events to those of the wrapped client for exactly the proxy's
 * lifetime.
 */
#include "metagame/client/ClientProxy.h"

#include <utility>

namespace torvane::MetagameClient {

// The client must not be null, as it is dereferenced at once. Each handler captures this, so the
// proxy must stay at one address.
ClientProxy::ClientProxy(std::shared_ptr<IMetagameClient> client) : _client(std::move(client)) {
    _connected = _client->OnConnected.Subscribe([this] { OnConnected.Invoke(); });
    _disconnected = _client->OnDisconnected.Subscribe(
        [this](const std::string& error, const std::string& description) { OnDisconnected.Invoke(error, description); });
    _failedToConnect = _client->OnFailedToConnect.Subscribe(
        [this](const std::string& error, const std::string& description) { OnFailedToConnect.Invoke(error, description); });
    _kicked = _client->OnKicked.Subscribe(
        [this](const std::string& error, const std::string& description) { OnKicked.Invoke(error, description); });
}

// The wrapped client is shared and may outlive the proxy; a handler left behind would then call
// into a destroyed object.
ClientProxy::~ClientProxy() {
    _client->OnConnected.Unsubscribe(_connected);
    _client->OnDisconnected.Unsubscribe(_disconnected);
    _client->OnFailedToConnect.Unsubscribe(_failedToConnect);
    _client->OnKicked.Unsubscribe(_kicked);
}

}  // namespace torvane::MetagameClient
