/*
 * Turns one transport client into a match session. Connect opens the transport, its success
 * callback sends the join request, and the server's answer comes back as PrepareMatch or
 * JoinMatchError. A stored failure handler marks a join still waiting for its answer and decides
 * whether a transport error fails that join or goes out as a general error event. A transport drop
 * passes through Disconnect, the disconnected event and Reconnect, which replays the last Connect
 * with callbacks that raise events instead. The remaining methods pass typed messages to the
 * transport or register callbacks there.
 */
#include "net/GameplayClient.h"

#include "net/clock/NetTime.h"
#include "net/messages/GameplayMsg.h"

namespace torvane {

GameplayClient::GameplayClient(const UniqueId& matchId, std::string ip, int port, std::shared_ptr<IClient> client)
    : _matchId(matchId), _ip(std::move(ip)), _port(port), _client(std::move(client)) {}

// The transport may outlive this client: none of its callbacks may reach a destroyed one.
GameplayClient::~GameplayClient() {
    Unsubscribe();
    _client->RemoveHandler(GameplayMsg::PrepareMatch);
    _client->RemoveHandler(GameplayMsg::JoinMatchError);
    // _reconnectAction is set from the first Connect on, so this also closes a connection attempt
    // that has not finished yet.
    if (_client->IsConnected() || _reconnectAction) _client->Disconnect();
}

void GameplayClient::Subscribe() {
    // Connect runs again on every reconnect; dropping the old pair first keeps each transport
    // event from reaching this client twice.
    Unsubscribe();
    _errorSubscription = _client->OnErrorHandler().Subscribe([this](std::int32_t code) { OnTransportError(code); });
    _disconnectSubscription = _client->OnDisconnectedHandler().Subscribe([this] { OnTransportDisconnected(); });
}

void GameplayClient::Unsubscribe() {
    if (_errorSubscription) _client->OnErrorHandler().Unsubscribe(*_errorSubscription);
    if (_disconnectSubscription) _client->OnDisconnectedHandler().Unsubscribe(*_disconnectSubscription);
    _errorSubscription.reset();
    _disconnectSubscription.reset();
}

void GameplayClient::Connect(const UniqueId& accessToken, std::function<void()> onConnectedToGameRoom,
                             std::function<void(const PrepareMatchMessage&)> success,
                             std::function<void(const ConnectionErrorMessage&)> failure) {
    _onConnectFailureHandler = failure;
    Subscribe();
    // The token is kept but the callbacks are parameters, so a replay joins with the same identity
    // while Reconnect supplies its own reactions.
    _reconnectAction = [this, accessToken](std::function<void()> connected, std::function<void(const PrepareMatchMessage&)> accepted,
                                           std::function<void(const ConnectionErrorMessage&)> refused) {
        Connect(accessToken, std::move(connected), std::move(accepted), std::move(refused));
    };
    _client->Connect(
        _ip, _port,
        [this, accessToken, onConnectedToGameRoom = std::move(onConnectedToGameRoom), success = std::move(success)] {
            // Reconnect passes null here, so the test is needed.
            if (onConnectedToGameRoom) onConnectedToGameRoom();
            // The join request goes out before the clock sync starts: the server's ClockStartOf
            // has a value only for a connection that has joined.
            JoinMatch(_matchId, accessToken, success);
            NetTime::InitTimeSyncClient(_client);
        },
        [this, failure](std::int32_t code) {
            const ConnectionErrorMessage error(code, CouldNotConnect);
            // Cleared before Disconnect, so a transport error raised while closing is not taken
            // for a failed join; the caller is told through the captured copy.
            _onConnectFailureHandler = nullptr;
            Disconnect();
            if (failure) failure(error);
        });
}

// The token given to Connect arrives here as publicId, and the server looks it up among the public
// ids expected in the match. Whichever answer comes first removes both answer handlers.
void GameplayClient::JoinMatch(const UniqueId& matchId, const UniqueId& publicId, std::function<void(const PrepareMatchMessage&)> success) {
    RequestJoinMatchMessage request;
    request.MatchId = matchId;
    request.PublicId = publicId;
    _client->Send(GameplayMsg::RequestJoinMatch, request);
    _client->On<PrepareMatchMessage>(GameplayMsg::PrepareMatch, [this, success = std::move(success)](const PrepareMatchMessage& message) {
        _client->RemoveHandler(GameplayMsg::PrepareMatch);
        _client->RemoveHandler(GameplayMsg::JoinMatchError);
        // From here on the join counts as settled, and OnTransportError raises the error event
        // instead of calling the failure callback.
        _onConnectFailureHandler = nullptr;
        if (success) success(message);
    });
    _client->On<ConnectionErrorMessage>(GameplayMsg::JoinMatchError, [this](const ConnectionErrorMessage& message) {
        _client->RemoveHandler(GameplayMsg::PrepareMatch);
        _client->RemoveHandler(GameplayMsg::JoinMatchError);
        Disconnect();
        // Moved out and cleared before the call, so a callback that starts a new Connect does not
        // lose the handler it has just stored.
        const auto failure = std::move(_onConnectFailureHandler);
        _onConnectFailureHandler = nullptr;
        if (failure) failure(message);
    });
}

// A pending failure handler means the join has no answer yet: the attempt is closed and reported
// with the transport's code. Without one the event is raised and the connection is left as it is.
void GameplayClient::OnTransportError(std::int32_t code) {
    const auto failure = std::move(_onConnectFailureHandler);
    _onConnectFailureHandler = nullptr;
    if (failure) {
        Disconnect();
        failure(ConnectionErrorMessage(code, UnknownError));
    } else {
        _onError.Invoke();
    }
}

void GameplayClient::OnTransportDisconnected() {
    // Unsubscribes before closing, so the close cannot lead back here; the Connect inside
    // Reconnect subscribes again.
    Disconnect();
    // Raised before Reconnect, so listeners hear of the loss before any outcome of the new
    // attempt.
    _onDisconnected.Invoke();
    Reconnect();
}

void GameplayClient::Reconnect() {
    if (!_reconnectAction) return;
    // A copy: the action replaces itself while it runs.
    const ConnectAction reconnect = _reconnectAction;
    reconnect(
        nullptr, [this](const PrepareMatchMessage&) { _onReconnected.Invoke(); },
        [this](const ConnectionErrorMessage& error) {
            // The server answers 404 when the match is gone and 403 when the player may not take
            // the seat. For example, a match that ended during the drop gives 404 and raises
            // _onUnableToReconnect, while a failed transport connect usually ends in
            // _onConnectError.
            if (error.Code == 404 || error.Code == 403) {
                _onUnableToReconnect.Invoke();
            } else {
                Disconnect();
                _onConnectError.Invoke();
            }
        });
}

// Dropping the subscriptions first means a deliberate close raises no disconnected event and
// starts no reconnect. _reconnectAction stays, so a later Reconnect still works.
void GameplayClient::Disconnect() {
    Unsubscribe();
    _client->Disconnect();
    NetTime::Reset();
}

void GameplayClient::ForceDisconnect() {
    _client->ForceDisconnect();
    // Follows the same path as a lost transport, so the disconnected event is raised and a new
    // attempt starts if Connect was called before.
    OnTransportDisconnected();
}

void GameplayClient::SendReadyForMatch() { _client->Send(GameplayMsg::ReadyForMatch, NullMessage()); }
void GameplayClient::SendInputs(const NetworkMessageList<UserInput>& inputs) { _client->Send(GameplayMsg::Input, inputs); }
void GameplayClient::SendEmoji(const EmojiMessage& emoji) { _client->Send(GameplayMsg::Emoji, emoji); }
void GameplayClient::SendUseAbility(const UseAbilityMessage& useAbility) { _client->Send(GameplayMsg::UseAbility, useAbility); }

void GameplayClient::OnJoinedMatch(std::function<void(const JoinedMatchMessage&)> callback) {
    _client->On<JoinedMatchMessage>(GameplayMsg::JoinedMatch, std::move(callback));
}
void GameplayClient::OnLeftMatch(std::function<void(const LeftMatchMessage&)> callback) {
    _client->On<LeftMatchMessage>(GameplayMsg::LeftMatch, std::move(callback));
}
void GameplayClient::OnReceiveGameState(std::function<void(const GameStateMessage&)> callback) {
    _client->On<GameStateMessage>(GameplayMsg::GameState, std::move(callback));
}
void GameplayClient::OnReceiveStartCountDown(std::function<void(const CountdownMessage&)> callback) {
    _client->On<CountdownMessage>(GameplayMsg::StartCountDown, std::move(callback));
}
void GameplayClient::OnReceiveEmoji(std::function<void(const EmojiMessage&)> callback) {
    _client->On<EmojiMessage>(GameplayMsg::Emoji, std::move(callback));
}
void GameplayClient::OnReceiveUseAbility(std::function<void(const UseAbilityMessage&)> callback) {
    _client->On<UseAbilityMessage>(GameplayMsg::UseAbility, std::move(callback));
}
void GameplayClient::OnReceiveDestroyAbility(std::function<void(const DestroyAbilityMessage&)> callback) {
    _client->On<DestroyAbilityMessage>(GameplayMsg::DestroyAbility, std::move(callback));
}

// PrepareMatch and JoinMatchError are left registered, so a join under way can still receive its
// answer.
void GameplayClient::ResetHandlers() {
    _client->RemoveHandler(GameplayMsg::JoinedMatch);
    _client->RemoveHandler(GameplayMsg::GameState);
    _client->RemoveHandler(GameplayMsg::LeftMatch);
    _client->RemoveHandler(GameplayMsg::StartCountDown);
}

}  // namespace torvane
