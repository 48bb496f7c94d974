/*
 * Ties one metagame client at a time to the application's handlers, through subscriptions that
 * capture the session itself. Replace detaches and destroys the old client, then subscribes to the
 * new one and builds a request handler over it; MakeProviders then builds the providers on that
 * handler, so it must follow Replace. Release takes the subscriptions off and is shared by Replace
 * and the destructor.
 */
#include "app/MetagameSession.h"

#include "app/GameContext.h"
#include "debug/CheatsProvider.h"
#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/providers/AuthenticationProvider.h"
#include "metagame/providers/ChestProvider.h"
#include "metagame/providers/MatchProvider.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/providers/RankingProvider.h"
#include "metagame/providers/StoreProvider.h"

namespace torvane::app {

using MetagameClient::MetagameRequestHandler;

MetagameSession::MetagameSession(Handlers handlers) : _handlers(std::move(handlers)) {}

MetagameSession::~MetagameSession() {
    const auto client = _client;
    Release();
    if (client) client->Destroy();
}

// Only unsubscribes: the client and request handler stay in place for the caller to destroy or
// replace. Each subscription is reset once used, so a second call, or one before the first
// Replace, does nothing.
void MetagameSession::Release() {
    // The handlers go first: a client that fails its requests as it goes asks for no new login.
    if (_requestHandler && _abortHandler) _requestHandler->AbortCallback.Unsubscribe(*_abortHandler);
    _abortHandler.reset();
    if (_client) {
        if (_disconnectedHandler) _client->OnDisconnected.Unsubscribe(*_disconnectedHandler);
        if (_failedToConnectHandler) _client->OnFailedToConnect.Unsubscribe(*_failedToConnectHandler);
    }
    _disconnectedHandler.reset();
    _failedToConnectHandler.reset();
}

// The new client must not be null, since it is subscribed to at once.
void MetagameSession::Replace(std::shared_ptr<MetagameClient::IMetagameClient> client) {
    Release();
    if (_client) {
        // By now the handlers are off, so this deliberate disconnect does not reach onDisconnected
        // as a lost connection.
        if (_client->IsConnected()) _client->Disconnect();
        _client->Destroy();
    }
    _client = std::move(client);
    _disconnectedHandler = _client->OnDisconnected.Subscribe([this](const std::string& err, const std::string& msg) {
        if (_handlers.onDisconnected) _handlers.onDisconnected(err, msg);
    });
    _failedToConnectHandler = _client->OnFailedToConnect.Subscribe([](const std::string&, const std::string&) {});
    _requestHandler = MetagameRequestHandler::Create(_client);
    _abortHandler = _requestHandler->AbortCallback.Subscribe([this](const auto&, const auto&) {
        if (_handlers.onAbort) _handlers.onAbort();
    });
}

void MetagameSession::MakeProviders(GameContext& context) {
    // The providers share the one request handler. Those of the previous attempt stay in the
    // context until these assignments replace them.
    _authentication = std::make_shared<AuthenticationProvider>(_requestHandler);
    context.MatchProvider = std::make_shared<MatchProvider>(_requestHandler);
    context.ProfileProvider = std::make_shared<ProfileProvider>(_requestHandler);
    context.RankingProvider = std::make_shared<RankingProvider>(_requestHandler);
    context.StoreProvider = std::make_shared<StoreProvider>(_requestHandler);
    context.ChestProvider = std::make_shared<ChestProvider>(_requestHandler);
    context.CheatsProvider = std::make_shared<CheatsProvider>(_requestHandler);
}

}  // namespace torvane::app
