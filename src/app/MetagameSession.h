#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "metagame/client/IMetagameClient.h"

namespace torvane {
class AuthenticationProvider;
namespace MetagameClient {
class MetagameRequestHandler;
}
}  // namespace torvane

namespace torvane::app {

class GameContext;

// The metagame client of the current login attempt, its request handler and the providers over
// it. Every attempt replaces all of them; the previous client loses the application's handlers,
// is disconnected when still connected and destroyed. Main thread only.
class MetagameSession {
public:
    struct Handlers {
        // The client's lost connection: (error, message).
        std::function<void(const std::string&, const std::string&)> onDisconnected;
        // The request handler aborted its queue.
        std::function<void()> onAbort;
    };

    explicit MetagameSession(Handlers handlers);
    // Takes the handlers off and destroys the client, connected or not.
    ~MetagameSession();
    MetagameSession(const MetagameSession&) = delete;
    MetagameSession& operator=(const MetagameSession&) = delete;

    // Replaces the client and makes a request handler over the new one.
    void Replace(std::shared_ptr<MetagameClient::IMetagameClient> client);
    // New providers over the request handler: the authentication kept here, the others in the
    // context, in the order the screens list them.
    void MakeProviders(GameContext& context);

    const std::shared_ptr<MetagameClient::IMetagameClient>& client() const { return _client; }
    const std::shared_ptr<AuthenticationProvider>& authentication() const { return _authentication; }

private:
    void Release();

    Handlers _handlers;
    std::shared_ptr<MetagameClient::IMetagameClient> _client;
    std::shared_ptr<MetagameClient::MetagameRequestHandler> _requestHandler;
    std::shared_ptr<AuthenticationProvider> _authentication;
    std::optional<MetagameClient::IMetagameClient::NetworkEvent::Subscription> _disconnectedHandler;
    std::optional<MetagameClient::IMetagameClient::NetworkEvent::Subscription> _failedToConnectHandler;
    std::optional<std::uint64_t> _abortHandler;
};

}  // namespace torvane::app
