/*
 * Sets out, as pure virtual methods, what the phone asks of a match connection and what it hears
 * back, with no transport named. Changes of the connection arrive through events, the outcome of a
 * first attempt through the callbacks given to Connect, and match messages through the callbacks
 * registered one per message type. The calls that send carry the player's readiness, inputs,
 * emojis and abilities the other way.
 */
#pragma once

#include <functional>

#include "foundation/core/UniqueId.h"
#include "net/messages/GameplayMessages.h"
#include "net/messages/NetworkMessageList.h"
#include "platform/engine/core/Event.h"
#include "simulation/UserInput.h"

namespace torvane {

// The phone's side of the gameplay protocol for one match.
class IGameplayClient {
public:
    virtual ~IGameplayClient() = default;

    // The transport dropped the connection.
    virtual platform::engine::Event<>& OnDisconnectedHandler() = 0;
    // A transport error outside a connection attempt.
    virtual platform::engine::Event<>& OnErrorHandler() = 0;
    // The server accepted a reconnection.
    virtual platform::engine::Event<>& OnReconnectedHandler() = 0;
    // The server refused a reconnection (403 or 404).
    virtual platform::engine::Event<>& OnUnableToReconnectHandler() = 0;
    // A reconnection failed for any other reason.
    virtual platform::engine::Event<>& OnConnectErrorHandler() = 0;

    virtual void ResetHandlers() = 0;
    // The attempt has two steps on its good path: onConnectedToGameRoom carries no data, while
    // success delivers the PrepareMatchMessage. A refusal goes to failure with its
    // ConnectionErrorMessage.
    virtual void Connect(const UniqueId& accessToken, std::function<void()> onConnectedToGameRoom,
                         std::function<void(const PrepareMatchMessage&)> success,
                         std::function<void(const ConnectionErrorMessage&)> failure) = 0;
    // Takes no callbacks, unlike Connect: the outcome is told through the reconnect events above,
    // so subscribe to them before calling.
    virtual void Reconnect() = 0;
    virtual void Disconnect() = 0;
    virtual void ForceDisconnect() = 0;
    virtual void Dispose() = 0;
    virtual void Update() = 0;
    virtual void SendReadyForMatch() = 0;
    // Takes a list, so one message can carry several inputs.
    virtual void SendInputs(const NetworkMessageList<UserInput>& inputs) = 0;
    virtual void SendEmoji(const EmojiMessage& emoji) = 0;
    virtual void SendUseAbility(const UseAbilityMessage& useAbility) = 0;
    // This and the registrations below take the callback by value, so an implementation can keep
    // it; whatever it captures by reference must live as long.
    virtual void OnJoinedMatch(std::function<void(const JoinedMatchMessage&)> callback) = 0;
    virtual void OnLeftMatch(std::function<void(const LeftMatchMessage&)> callback) = 0;
    virtual void OnReceiveGameState(std::function<void(const GameStateMessage&)> callback) = 0;
    virtual void OnReceiveStartCountDown(std::function<void(const CountdownMessage&)> callback) = 0;
    virtual void OnReceiveEmoji(std::function<void(const EmojiMessage&)> callback) = 0;
    virtual void OnReceiveUseAbility(std::function<void(const UseAbilityMessage&)> callback) = 0;
    virtual void OnReceiveDestroyAbility(std::function<void(const DestroyAbilityMessage&)> callback) = 0;
};

}  // namespace torvane
