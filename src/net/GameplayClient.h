/*
 * Holds the state of one match session around a shared transport client. The match id and address
 * are fixed at construction, while the token arrives with Connect and lives on inside the
 * reconnect action. Callbacks given to Connect report the first join, and the events report what
 * happens later, including the outcome of reconnects. Update has to be called regularly, since it
 * is what drives the transport from here.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/IGameplayClient.h"
#include "net/transport/IClient.h"

namespace torvane {

// Connects to the dedicated server, asks to join one match, hands back the acceptance or the
// refusal, and reconnects by itself when the transport drops. Main thread only.
class GameplayClient final : public IGameplayClient {
public:
    // Sent to the failure callback when the transport cannot connect; UnknownError goes with a
    // transport error during a pending join, and a refusal keeps the server's own text.
    static constexpr const char* CouldNotConnect = "Couldn't connect to server";
    static constexpr const char* UnknownError = "Unknown error.";

    GameplayClient(const UniqueId& matchId, std::string ip, int port, std::shared_ptr<IClient> client);
    ~GameplayClient() override;
    // Not copyable, because transport callbacks capture this object's address and the destructor
    // takes them back.
    GameplayClient(const GameplayClient&) = delete;
    GameplayClient& operator=(const GameplayClient&) = delete;

    platform::engine::Event<>& OnDisconnectedHandler() override { return _onDisconnected; }
    // Raised for a transport error only when no join is waiting for its answer; otherwise the
    // failure callback gets it.
    platform::engine::Event<>& OnErrorHandler() override { return _onError; }
    platform::engine::Event<>& OnReconnectedHandler() override { return _onReconnected; }
    // Raised when the server refuses a rejoin with 403 or 404; other failures of a reconnect raise
    // OnConnectErrorHandler.
    platform::engine::Event<>& OnUnableToReconnectHandler() override { return _onUnableToReconnect; }
    platform::engine::Event<>& OnConnectErrorHandler() override { return _onConnectError; }

    void ResetHandlers() override;
    // Each of the three callbacks may be empty. The first runs once the transport is connected,
    // before the join request is sent; success waits for the server's PrepareMatch.
    void Connect(const UniqueId& accessToken, std::function<void()> onConnectedToGameRoom,
                 std::function<void(const PrepareMatchMessage&)> success,
                 std::function<void(const ConnectionErrorMessage&)> failure) override;
    // Does nothing until Connect has been called once.
    void Reconnect() override;
    void Disconnect() override;
    void ForceDisconnect() override;
    void Dispose() override { _client->Dispose(); }
    void Update() override { _client->Update(); }
    void SendReadyForMatch() override;
    void SendInputs(const NetworkMessageList<UserInput>& inputs) override;
    void SendEmoji(const EmojiMessage& emoji) override;
    void SendUseAbility(const UseAbilityMessage& useAbility) override;
    void OnJoinedMatch(std::function<void(const JoinedMatchMessage&)> callback) override;
    void OnLeftMatch(std::function<void(const LeftMatchMessage&)> callback) override;
    void OnReceiveGameState(std::function<void(const GameStateMessage&)> callback) override;
    void OnReceiveStartCountDown(std::function<void(const CountdownMessage&)> callback) override;
    void OnReceiveEmoji(std::function<void(const EmojiMessage&)> callback) override;
    void OnReceiveUseAbility(std::function<void(const UseAbilityMessage&)> callback) override;
    void OnReceiveDestroyAbility(std::function<void(const DestroyAbilityMessage&)> callback) override;

private:
    using ConnectAction = std::function<void(std::function<void()>, std::function<void(const PrepareMatchMessage&)>,
                                             std::function<void(const ConnectionErrorMessage&)>)>;

    void JoinMatch(const UniqueId& matchId, const UniqueId& publicId, std::function<void(const PrepareMatchMessage&)> success);
    void OnTransportError(std::int32_t code);
    void OnTransportDisconnected();
    void Subscribe();
    void Unsubscribe();

    platform::engine::Event<> _onDisconnected;
    platform::engine::Event<> _onError;
    platform::engine::Event<> _onReconnected;
    platform::engine::Event<> _onUnableToReconnect;
    platform::engine::Event<> _onConnectError;
    // Never reassigned, so a reconnect always asks for the same match.
    UniqueId _matchId;
    std::string _ip;
    int _port;
    std::shared_ptr<IClient> _client;
    // Non-empty while a join waits for its answer; emptied before it is called, so one stored
    // handler is not run twice.
    std::function<void(const ConnectionErrorMessage&)> _onConnectFailureHandler;
    // Replays Connect with the last token. Each Connect replaces it and Disconnect leaves it
    // alone.
    ConnectAction _reconnectAction;
    // Both subscriptions are filled by Subscribe and emptied by Unsubscribe, which makes a second
    // Unsubscribe harmless.
    std::optional<platform::engine::Event<std::int32_t>::Subscription> _errorSubscription;
    std::optional<platform::engine::Event<>::Subscription> _disconnectSubscription;
};

}  // namespace torvane
