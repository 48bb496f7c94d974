#pragma once

#include <cstdint>
#include <memory>

#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"
#include "net/messages/GameplayMessages.h"
#include "net/messages/NetworkMessageList.h"
#include "net/transport/INetworkConnection.h"
#include "platform/engine/core/Event.h"
#include "race/RaceEndState.h"
#include "simulation/UserInput.h"

namespace torvane {

// One match as the gameplay server drives it; the per-match server implements it. The server
// hands it only messages of connections whose join it accepted.
class IMatchServer {
public:
    virtual ~IMatchServer() = default;

    // Raised once when the race has ended.
    virtual platform::engine::Event<const RaceEndState&>& OnMatchEndedHandler() = 0;
    // Raised when every authorised player has arrived, before the countdown.
    virtual platform::engine::Event<const RaceStartState&>& OnMatchWillStartHandler() = 0;
    virtual const TrackData& Track() const = 0;
    virtual UniqueId MatchId() const = 0;
    virtual void Cleanup() = 0;
    virtual bool CanBeDestroyed() const = 0;
    virtual bool CanConnect(const UniqueId& publicId) const = 0;
    virtual std::int32_t GetConnectionCount() const = 0;
    virtual void CancelMatch(std::function<void()> cancelCallback) = 0;
    virtual bool TryGetPlayerId(std::int32_t connectionId, UniqueId& playerId) const = 0;
    // One physics step.
    virtual void Update() = 0;
    virtual void SendGameState() = 0;
    virtual void ReceivedLeaveMatch(const std::shared_ptr<INetworkConnection>& connection) = 0;
    virtual void ReceivedJoinMatchRequest(const std::shared_ptr<INetworkConnection>& connection, const UniqueId& publicId) = 0;
    virtual void ReceivedReadyForMatch(const std::shared_ptr<INetworkConnection>& connection) = 0;
    virtual void ReceivedInputs(const std::shared_ptr<INetworkConnection>& connection, const NetworkMessageList<UserInput>& inputs) = 0;
    virtual void ReceivedEmoji(const std::shared_ptr<INetworkConnection>& connection, const EmojiMessage& emoji) = 0;
    virtual void ReceivedUseAbilityMessage(const std::shared_ptr<INetworkConnection>& connection, const UseAbilityMessage& useAbility) = 0;
};

}  // namespace torvane
