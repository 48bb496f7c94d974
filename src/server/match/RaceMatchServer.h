#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "net/IMatchServer.h"
#include "net/messages/MatchProfile.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Routine.h"
#include "race/AGameController.h"
#include "race/MatchConfig.h"

namespace torvane {

// One online race on the dedicated server: decides who may join, turns joins into cars, fills
// absent seats with bots, starts the countdown once every seat is present and ready, relays
// emojis and ability events, feeds inputs to its server-side race controller and raises the
// start and end records. Main thread only.
class RaceMatchServer final : public IMatchServer {
public:
    // Ids of the emoji panel; any other id would index past the receivers' sprites.
    static constexpr std::int32_t EmojiCount = 8;
    // Shortest time between two relayed emojis of one sender.
    static constexpr float EmojiInterval = 1.0f;    // s
    static constexpr float AbandonTime = 20.0f;     // s
    static constexpr float BotWaitTime = 10.0f;     // s
    static constexpr float BotJoinInterval = 1.0f;  // s
    static constexpr std::int32_t BotKeyBase = 32;

    struct Client {
        std::shared_ptr<INetworkConnection> Connection;
        std::int16_t ClientId = 0;
        bool Ready = false;
        bool Bot = false;
        std::shared_ptr<MatchProfile> Profile;
        int SpawnSlot = 0;
        // Fixed time of the last relayed emoji.
        std::optional<float> LastEmojiTime;
    };

    RaceMatchServer(UniqueId matchId, std::shared_ptr<const TrackData> track, std::vector<std::shared_ptr<MatchProfile>> authorizedPlayers,
                    MatchConfig config, std::shared_ptr<ILayerAssigner> layerAssigner,
                    std::shared_ptr<const ConfigDatabase> configDatabase);
    ~RaceMatchServer() override;

    platform::engine::Event<const RaceEndState&>& OnMatchEndedHandler() override { return _onMatchEnded; }
    platform::engine::Event<const RaceStartState&>& OnMatchWillStartHandler() override { return _onMatchWillStart; }
    const TrackData& Track() const override { return *_track; }
    UniqueId MatchId() const override { return _matchId; }
    void Cleanup() override;
    bool CanBeDestroyed() const override { return true; }
    bool CanConnect(const UniqueId& publicId) const override;
    std::int32_t GetConnectionCount() const override { return static_cast<std::int32_t>(_clients.size()); }
    void CancelMatch(std::function<void()> cancelCallback) override;
    bool TryGetPlayerId(std::int32_t connectionId, UniqueId& playerId) const override;
    void Update() override;
    void SendGameState() override;
    // Seconds of this match's clock, the one its players' clocks are synchronised to and their
    // inputs are stamped with.
    float MatchTime() const;
    void ReceivedLeaveMatch(const std::shared_ptr<INetworkConnection>& connection) override;
    void ReceivedJoinMatchRequest(const std::shared_ptr<INetworkConnection>& connection, const UniqueId& publicId) override;
    void ReceivedReadyForMatch(const std::shared_ptr<INetworkConnection>& connection) override;
    void ReceivedInputs(const std::shared_ptr<INetworkConnection>& connection, const NetworkMessageList<UserInput>& inputs) override;
    void ReceivedEmoji(const std::shared_ptr<INetworkConnection>& connection, const EmojiMessage& emoji) override;
    void ReceivedUseAbilityMessage(const std::shared_ptr<INetworkConnection>& connection, const UseAbilityMessage& useAbility) override;

    // Whether the race ended by an abort (nobody came, nobody got ready, or only bots were left).
    bool WasAborted() const { return _aborted; }
    RaceState::State CurrentRaceState() const;
    AGameController* GameController() const { return _gameController.Get(); }

private:
    void Joined(Client client, std::int32_t key);
    void SpawnCar(Client& client, std::shared_ptr<const PlayerDeck> deck);
    void PostJoinActions();
    void BotJoin(const std::shared_ptr<MatchProfile>& profile);
    std::int32_t FreeBotKey() const;
    void CheckStart();
    void CheckAbandon();
    bool CheckMatchEnd();
    // A car whose standing holds a value that is not a finite number would make every client
    // drop every game state: it leaves the race, and the others race on.
    void RemoveUnsendableCars(AGameController& controller);
    RaceEndState BuildEndState(const RaceState& state) const;
    void DestroyAbility(std::int16_t netId);
    void SendAllReady(std::int16_t type, const IMessageBase& message);
    void SendUnreliableAllReady(std::int16_t type, const IMessageBase& message);
    void SendToReady(std::int16_t type, const IMessageBase& message, bool reliable);
    bool IsConnected(const UniqueId& publicId) const;
    UniqueId PublicIdFromClientId(std::int16_t clientId) const;
    Client* Find(std::int32_t connectionId);
    std::int16_t NextNetId() { return _netIdSequence++; }
    platform::engine::Routine StartTimerToBot();

    platform::engine::Event<const RaceEndState&> _onMatchEnded;
    platform::engine::Event<const RaceStartState&> _onMatchWillStart;
    std::shared_ptr<const TrackData> _track;
    UniqueId _matchId;
    std::map<std::int32_t, Client> _clients;
    std::vector<std::shared_ptr<MatchProfile>> _authorizedPlayers;
    platform::engine::Ref<AGameController> _gameController;
    bool _finished = false;
    bool _aborted = false;
    bool _startRaised = false;
    bool _released = false;
    float _abortTimer = AbandonTime;
    std::optional<platform::engine::RoutineHandle> _botTimer;
    std::shared_ptr<const ConfigDatabase> _configDatabase;
    MatchConfig _config;
    std::int16_t _netIdSequence = 11;
    double _clockStart = 0.0;
    // Everyone who held a car in this race, so a leaver still appears in the result.
    std::vector<PlayerEndState> _leavers;
};

}  // namespace torvane
