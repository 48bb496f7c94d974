#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"
#include "match/ClientLocalMatch.h"
#include "match/MatchServices.h"
#include "net/IGameplayClient.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Routine.h"
#include "race/AGameController.h"
#include "race/MatchConfig.h"

namespace torvane {

namespace Store {
class IWallet;
}
class ITorvaneAnalytics;

// One online race after the dedicated server accepted the join: the race controller follows the
// server's game states (the player's car predicted and reconciled, every other car following),
// the player's inputs go out in batches at the send rate, emojis and ability presses go to the
// server, and the race ends when the server says so. Main thread only.
class ClientOnlineMatch final : public IMatchClient {
public:
    struct LocalizationKeys {
        std::string TimeoutTitle = "error.timeout_title";
        std::string TimeoutMessage = "error.timeout_message";
    };
    // What the time-out pop-up shows: localisation keys and the error code.
    struct TimeoutPopUp {
        std::string TitleKey;
        std::string Code;
        std::string MessageKey;
    };

    static constexpr const char* TimeoutCode = "408";
    // Seconds between clock pings while the clock is not yet good, and afterwards.
    static constexpr float SyncingPingFrequency = 0.2f;
    static constexpr float SyncedPingFrequency = 2.0f;
    // The clock is good once it has this many answers and its offset spreads at most this much.
    static constexpr float GoodClockSyncCount = 2.0f;
    static constexpr float GoodClockSd = 0.1f;  // s

    // gameplayClient: connected and accepted into the match; this match disconnects it.
    ClientOnlineMatch(UniqueId localPlayerId, std::shared_ptr<const TrackData> trackData, MatchConfig config,
                      std::shared_ptr<IGameplayClient> gameplayClient);
    ~ClientOnlineMatch() override;
    ClientOnlineMatch(const ClientOnlineMatch&) = delete;
    ClientOnlineMatch& operator=(const ClientOnlineMatch&) = delete;

    void StartGame(MatchContext context) override;
    void StopGame() override;
    // True until a final state has arrived or the match was stopped.
    bool IsRunning() const override { return !_finished; }

    // Before StartGame. Where a versus match's entry fee is debited; none charges nothing.
    void SetWallet(std::shared_ptr<Store::IWallet> wallet) { _wallet = std::move(wallet); }
    // Before StartGame. The game's analytics for the events the match vocabulary lacks.
    void SetGameAnalytics(std::shared_ptr<ITorvaneAnalytics> analytics) { _gameAnalytics = std::move(analytics); }
    // Shows the time-out pop-up; closing it is the application's way back to the menu, which
    // stops this match. None: the pop-up is only logged.
    void OnShowTimeoutPopUp(std::function<void(const TimeoutPopUp&)> show) { _showTimeoutPopUp = std::move(show); }

    AGameController* GameController() const { return _gameController.Get(); }
    std::int16_t LocalPlayerClientId() const { return _localPlayerClientId; }
    bool ReadySent() const { return _readySent; }
    bool TimedOut() const { return _timedOut; }
    // The last game state the server sent.
    const RaceState& ServerGameState() const { return *_serverGameState; }
    // Set once the end sequence has run.
    const std::optional<LocalMatchResult>& Result() const { return _result; }
    bool Ended() const { return _ended; }
    // Every car as the race stands now, in the order of the race's car records.
    std::vector<LocalMatchStanding> CurrentStandings() const;

private:
    void BindHandlers();
    void Unbind();
    void OnJoinedMatch(const JoinedMatchMessage& message);
    void OnStartCountDown(const CountdownMessage& message);
    void OnCountdownEnd();
    void OnGameState(const GameStateMessage& message);
    void ShowTimeoutPopUp();
    void SendInputs();
    void ApplyRaceEndToProfile(LocalMatchResult& result);
    // Tells analytics of the tour the race's trophies open, when they open one.
    void CheckTourUnlock(std::int32_t trophies);
    platform::engine::Routine MatchRoutine();

    LocalizationKeys _localizationKeys;
    std::shared_ptr<IGameplayClient> _gameplayClient;
    platform::engine::Ref<AGameController> _gameController;
    std::shared_ptr<const TrackData> _trackData;
    UniqueId _localPlayerId;
    std::int16_t _localPlayerClientId = 0;
    bool _finished = false;
    bool _timedOut = false;
    bool _readySent = false;
    bool _ended = false;
    std::shared_ptr<RaceState> _serverGameState = std::make_shared<RaceState>();
    MatchConfig _config;
    MatchContext _context;
    std::shared_ptr<Store::IWallet> _wallet;
    std::shared_ptr<ITorvaneAnalytics> _gameAnalytics;
    std::function<void(const TimeoutPopUp&)> _showTimeoutPopUp;
    std::optional<platform::engine::Event<>::Subscription> _disconnected;
    std::optional<platform::engine::Event<>::Subscription> _timeout;
    // Reused for every batch: its slots are made once.
    NetworkMessageList<UserInput> _batch;
    std::optional<LocalMatchResult> _result;
};

}  // namespace torvane
