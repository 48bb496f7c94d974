/*
 * Adapts the Lumora client to the game's task and event interface. Connect stores a task source,
 * and the client's next network-state change settles it through ConnectNetworkStateChangedEvent,
 * which also raises the matching connection event. The adapter holds at most one state
 * subscription and one pending connect, and both Disconnect and Destroy end them. Requests and
 * pushes bypass that state and go straight to the client by route. After Destroy there is no
 * client, and the calls turn into no-ops or immediate failures.
 */
#include "metagame/lumora/LumoraMetagameClient.h"

#include <exception>

#include "foundation/core/Logger.h"

namespace torvane::MetagameClient {

namespace {

using platform::lumora::LumoraClient;
using platform::lumora::LumoraClientSettings;
using platform::lumora::LumoraClientState;
using platform::lumora::LumoraNetWorkState;
using platform::lumora::NetworkError;

LumoraClientSettings SettingsFor(bool useTLS, const std::string& certificateName) {
    LumoraClientSettings settings;
    settings.tls = useTLS ? LumoraClientSettings::Tls::On : LumoraClientSettings::Tls::Automatic;
    // The certificate name counts only with useTLS; otherwise it is dropped and the settings keep
    // their own CA file value.
    if (useTLS) settings.caFile = certificateName;
    return settings;
}

std::shared_ptr<LumoraClient> CreateLumoraClient(LumoraClientSettings settings) {
    // Our client logs only what goes wrong, and never a request's or an answer's text.
    LumoraClient::SetLogLevel(platform::lumora::LumoraLogLevel::Warn);
    auto client = std::make_shared<LumoraClient>(std::move(settings));
    client->AttachToMainLoop();
    return client;
}

}  // namespace

LumoraMetagameClient::LumoraMetagameClient() : LumoraMetagameClient(false, "") {}

LumoraMetagameClient::LumoraMetagameClient(bool useTLS, const std::string& certificateName)
    : LumoraMetagameClient(SettingsFor(useTLS, certificateName)) {}

LumoraMetagameClient::LumoraMetagameClient(LumoraClientSettings settings) : _client(CreateLumoraClient(std::move(settings))) {}

LumoraMetagameClient::~LumoraMetagameClient() { Destroy(); }

bool LumoraMetagameClient::IsConnected() const { return _client && _client->State() == LumoraClientState::Connected; }
bool LumoraMetagameClient::IsConnecting() const { return _client && _client->State() == LumoraClientState::Connecting; }

void LumoraMetagameClient::Update() {
    // The local copy keeps the client alive for the whole call, even if a handler run from it
    // calls Destroy.
    if (auto client = _client) client->Update();
}

void LumoraMetagameClient::ListenToNetworkState(bool listen) {
    if (!_client) return;
    // The old handler goes first in either case, so connecting twice never leaves two
    // subscriptions that would raise each event twice.
    if (_networkHandler) {
        _client->NetWorkStateChangedEvent.Unsubscribe(*_networkHandler);
        _networkHandler.reset();
    }
    if (listen) {
        _networkHandler = _client->NetWorkStateChangedEvent.Subscribe(
            [this](LumoraNetWorkState state, const std::optional<NetworkError>& error) { ConnectNetworkStateChangedEvent(state, error); });
    }
}

void LumoraMetagameClient::SettleConnection(bool connected) {
    if (!_connectionTask) return;
    // Moved out and cleared before it is settled: code that runs on the result may connect again,
    // and its new task must not be overwritten or settled here. Nothing of the adapter is touched
    // after TrySetResult.
    auto task = std::move(*_connectionTask);
    _connectionTask.reset();
    task.TrySetResult(connected);
}

Task<bool> LumoraMetagameClient::Connect(const std::string& host, int port) {
    if (!_client) return Task<bool>::FromResult(false);
    ListenToNetworkState(true);
    // A second connect ends the first one's task with false, so that nobody waits on a source that
    // is about to be replaced.
    SettleConnection(false);
    _connectionTask.emplace();
    // The task is taken before the client starts, because a state change raised during the call
    // would already empty _connectionTask.
    auto task = _connectionTask->GetTask();
    _client->Connect(host, port);
    return task;
}

void LumoraMetagameClient::ConnectNetworkStateChangedEvent(LumoraNetWorkState state, const std::optional<NetworkError>& error) {
    // A failed connection is told before its task settles, so that the one awaiting it knows why.
    // Taken out first: a subscriber may connect again while it hears of this change.
    bool pending = _connectionTask.has_value();
    TaskCompletionSource<bool> connection = pending ? std::move(*_connectionTask) : TaskCompletionSource<bool>();
    _connectionTask.reset();
    // Only Connected gives true. Every other state except FailToConnect gives false here, even one
    // that raises no event below.
    if (pending && state != LumoraNetWorkState::FailToConnect) {
        connection.TrySetResult(state == LumoraNetWorkState::Connected);
        pending = false;
    }
    // Subscribers get the code "Unknown" when the client reports a change without an error.
    const NetworkError detail = error.value_or(NetworkError("Unknown", ""));
    NetworkEvent* target = nullptr;
    const auto clientState = _client ? _client->State() : LumoraClientState::Unknown;
    // A disconnect or kick counts as final only when the client itself is back in Inited or is
    // Disconnecting. In any other state the change is dropped and the handler stays subscribed.
    const bool ended = clientState == LumoraClientState::Inited || clientState == LumoraClientState::Disconnecting;
    switch (state) {
        case LumoraNetWorkState::FailToConnect: target = &OnFailedToConnect; break;
        case LumoraNetWorkState::Connected: {
            // This branch returns before listening stops, so a later disconnect or kick of the
            // live connection is still heard.
            const ConnectedEvent raised = OnConnected;
            raised.Invoke();
            return;
        }
        case LumoraNetWorkState::Disconnected:
            if (!ended) return;
            target = &OnDisconnected;
            break;
        case LumoraNetWorkState::Kicked:
            if (!ended) return;
            target = &OnKicked;
            break;
        default: return;
    }
    // The connection is over, so the handler is removed before the event goes out. A subscriber
    // that connects again installs a new one, which this line would otherwise remove.
    ListenToNetworkState(false);
    // Raised from a copy: a subscriber may destroy this adapter while it hears of the change.
    const NetworkEvent raised = *target;
    raised.Invoke(detail.Error, detail.Description);
    // Only locals are used once the event has been raised, since the adapter may be gone by now.
    if (pending) connection.TrySetResult(false);
}

void LumoraMetagameClient::Destroy() {
    if (!_client) return;
    // Listening stops first, so that disposing the client raises no connection event. The member
    // is then emptied before Dispose, so a call made back into the adapter finds no client, and a
    // second Destroy does nothing.
    ListenToNetworkState(false);
    auto client = std::move(_client);
    _client.reset();
    client->Dispose();
    SettleConnection(false);
}

void LumoraMetagameClient::Disconnect() {
    if (!_client) return;
    ListenToNetworkState(false);
    _client->Disconnect();
    // Nobody hears of this connection again, so a connect still under way ends here.
    SettleConnection(false);
}

void LumoraMetagameClient::ForceDisconnect() {
    // Unlike Disconnect, the handler stays on, so the state change that follows still reaches the
    // subscribers and a pending connect.
    if (_client) _client->Disconnect();
}

Task<TextAnswer> LumoraMetagameClient::RequestText(const std::string& route, const Json& parameters) {
    // This answer covers only a destroyed adapter; a client that exists but is not connected gets
    // the request and reports the failure itself.
    if (!_client)
        return Task<TextAnswer>::FromResult(
            TextAnswer{MakeError(ErrorResponse::NotConnectedCode, ErrorResponse::NotConnectedMessage), std::nullopt});
    TaskCompletionSource<TextAnswer> source;
    // Text from the player (a name) may hold broken UTF-8: it is replaced, never thrown at the caller.
    const std::string text = parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Both callbacks hold a copy of the same source, and TrySetResult lets only the first outcome
    // count. A null error in the answer means success.
    _client->Request(
        route, text, RequestTimeout,
        [source](const std::optional<std::string>& answer) mutable {
            source.TrySetResult(TextAnswer{nullptr, answer});
        },
        [source](const platform::lumora::LumoraError& error) mutable {
            // Without metadata the error still carries an empty JSON object rather than null.
            Json data = Json::object();
            if (error.Metadata) {
                for (const auto& [key, value] : *error.Metadata) data[key] = value;
            }
            source.TrySetResult(TextAnswer{MakeError(error.Code, error.Msg, std::move(data)), std::nullopt});
        });
    return source.GetTask();
}

void LumoraMetagameClient::SubscribeText(const std::string& route, PushHandler handler) {
    if (!_client) return;
    _client->OnRoute(route, [route, handler = std::move(handler)](const std::string& text) {
        // A push runs inside the client's dispatch: what its handler throws stops here.
        try {
            handler(text);
        } catch (const std::exception& failure) {
            Logger::LogError("<LumoraMetagameClient> Dropped a push on {0}: {1}", route, std::string(failure.what()));
        }
    });
}

void LumoraMetagameClient::Unsubscribe(const std::string& route) {
    if (_client) _client->OffRoute(route);
}

}  // namespace torvane::MetagameClient
