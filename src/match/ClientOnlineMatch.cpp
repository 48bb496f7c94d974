/*
 * Runs the client's side of a race that a server decides. StartGame sets up the controller, binds
 * the network handlers and starts MatchRoutine, which waits for a good clock, reports ready and
 * then sends the buffered inputs at a fixed pace. Meanwhile the messages add and remove cars,
 * start the countdown and feed server states to the controller. The first final state sets
 * _finished, which shuts out later messages and lets the routine go on to rewards, standings and
 * podium. Handlers must be unbound before the connection is closed, at the routine's end as in
 * StopGame.
 */
#include "match/ClientOnlineMatch.h"

#include <algorithm>
#include <cmath>

#include "config/database/ConfigDatabase.h"
#include "config/rewards/ProfileRewards.h"
#include "config/store/IWallet.h"
#include "config/tours/TourData.h"
#include "foundation/core/Logger.h"
#include "net/clock/NetTime.h"
#include "net/messages/RaceDeck.h"
#include "net/transport/NetworkingConfig.h"
#include "platform/engine/core/Time.h"
#include "race/ACircuitGameController.h"
#include "race/GameControllerFactory.h"
#include "race/IRaceScreens.h"
#include "race/PlayerDeck.h"
#include "race/layers/ClientLayerAssigner.h"
#include "race/rewards/MatchRewardCalculator.h"
#include "services/TorvaneAnalytics.h"
#include "simulation/car/ICar.h"

namespace torvane {

using platform::engine::Routine;

namespace {

constexpr float kPodiumTransition = 0.5f;

// Null covers missing game data, a missing configuration and an unknown mode alike, so callers
// need a single test.
const GameData::GameModeInfo* ModeInfo(const ConfigDatabase& config, GameMode mode) {
    const auto& gameConfig = config.GetGameData() ? config.GetGameData()->Config() : nullptr;
    return gameConfig ? gameConfig->Modes().Find(mode) : nullptr;
}

}  // namespace

ClientOnlineMatch::ClientOnlineMatch(UniqueId localPlayerId, std::shared_ptr<const TrackData> trackData, MatchConfig config,
                                     std::shared_ptr<IGameplayClient> gameplayClient)
    : _gameplayClient(std::move(gameplayClient)),
      _trackData(std::move(trackData)),
      _localPlayerId(localPlayerId),
      _config(std::move(config)) {}

// Handlers and routine capture this object, and the gameplay client is shared and may outlive it,
// so everything is taken down here.
ClientOnlineMatch::~ClientOnlineMatch() { StopGame(); }

// BindHandlers subscribes to the controller's timeout and the handlers add cars to it, so the
// controller must exist and be set up first. The routine starts last, when the match can already
// take messages.
void ClientOnlineMatch::StartGame(MatchContext context) {
    _context = std::move(context);
    if (!_context.Screens) _context.Screens = std::make_shared<IRaceScreens>();
    AGameController* controller = GameControllerFactory::Create(_config.GameMode, _config.MatchId, false);
    _gameController = controller;
    // Default values remain when the mode or its slipstream settings are missing.
    GameData::SlipStreamingConfig slipStreaming;
    if (const GameData::GameModeInfo* mode = ModeInfo(*_context.Config, _config.GameMode); mode && mode->GetSlipStreamingConfig()) {
        slipStreaming = *mode->GetSlipStreamingConfig();
    } else {
        Logger::LogError("[Race] The game data has no {0} mode; the race runs without slipstream", static_cast<int>(_config.GameMode));
    }
    // An online race takes the catch-up settings of its own tour, as the server does.
    auto rubberBand = std::make_shared<RubberBand>(_context.Config->GetRubberBand() ? *_context.Config->GetRubberBand() : RubberBand());
    if (const auto tour = _context.Config->Tours().Find(_config.TourId); tour && tour->Config()) {
        // Changes the race's own RubberBand; the object in the configuration stays as it was.
        rubberBand->SetData(tour->Config()->RubberBand());
    } else {
        Logger::LogError("[Race] Tour {0} is not in the configuration; the race runs on the default catch-up settings",
                         _config.TourId.ToString());
    }
    auto layers = std::make_shared<ClientLayerAssigner>();
    controller->SetClientOnlyDependencies(_context.Screens, _context.Config->GetAssistConfig(), _context.AssistPreferences);
    controller->Setup(_trackData, _config, rubberBand, false, true, layers, slipStreaming);
    BindHandlers();
    controller->StartRoutine(MatchRoutine());
}

// Connects the server's messages to the controller and the player's presses to the server. The
// handlers look the controller up at each call instead of keeping the pointer, since it may be
// released while the connection is still open. Unbind undoes the client's part, StopGame the
// timeout subscription.
void ClientOnlineMatch::BindHandlers() {
    IGameplayClient& client = *_gameplayClient;
    AGameController* controller = _gameController.Get();
    client.OnJoinedMatch([this](const JoinedMatchMessage& message) { OnJoinedMatch(message); });
    // After the final state a leaving client no longer takes its car out of the race.
    client.OnLeftMatch([this](const LeftMatchMessage& message) {
        if (AGameController* game = _gameController.Get(); game && !_finished) game->RemoveCar(message.ClientId);
    });
    client.OnReceiveStartCountDown([this](const CountdownMessage& message) { OnStartCountDown(message); });
    client.OnReceiveGameState([this](const GameStateMessage& message) { OnGameState(message); });
    // The token is kept so that Unbind can remove this one subscription from the shared client.
    _disconnected = client.OnDisconnectedHandler().Subscribe([this] {
        // Once the final state is in, the server going (a drained server quits as its last race
        // ends) takes nothing from the race.
        if (_finished) {
            Logger::LogInfo("[Race] The server closed the connection after the race's end");
            return;
        }
        ShowTimeoutPopUp();
        if (_gameAnalytics) _gameAnalytics->Disconnected();
    });
    // This subscription lives on the controller, so it has to be removed while the controller
    // still exists.
    _timeout = controller->OnTimeout().Subscribe([this] { ShowTimeoutPopUp(); });
    // Only the versus race has emojis and abilities; the other modes refuse them.
    if (_config.GameMode != GameMode::Versus) return;
    client.OnReceiveEmoji([this](const EmojiMessage& message) {
        if (AGameController* game = _gameController.Get(); game && !_finished)
            game->OnReceiveEmojiClient(message.EmojiId, message.ClientID);
    });
    client.OnReceiveUseAbility([this](const UseAbilityMessage& message) {
        AGameController* game = _gameController.Get();
        if (game == nullptr || _finished) return;
        // The slot comes from the network; only 0 up to MaxAbilities - 1 goes on to the
        // controller.
        if (message.AbilityIndex < 0 || message.AbilityIndex >= MatchProfile::MaxAbilities) {
            Logger::LogError("[Race] Dropped an ability use of slot {0} from the server: no such slot", message.AbilityIndex);
            return;
        }
        game->OnReceiveUseAbility(message.AbilityIndex, message.netId, message.netTime, message.owner, message.position);
    });
    client.OnReceiveDestroyAbility([this](const DestroyAbilityMessage& message) {
        if (AGameController* game = _gameController.Get(); game && !_finished) game->OnReceiveDestroyAbilityClient(message.netId);
    });
    controller->OnPlayerPressEmoji([this](int id) {
        EmojiMessage emoji;
        emoji.EmojiId = id;
        _gameplayClient->SendEmoji(emoji);
    });
    // The ability fires only when the server sends it back.
    controller->OnPlayerPressAbility([this](int index) {
        // Only the slot is filled in. The net id, time, owner and position used for the effect are
        // read from the message the server sends.
        UseAbilityMessage use;
        use.AbilityIndex = index;
        _gameplayClient->SendUseAbility(use);
    });
}

// Detaches this match from the shared client. It can run twice, at the end of MatchRoutine and
// again from StopGame; the cleared token keeps the second pass from unsubscribing again. Callers
// run it before Disconnect, so that the match's own disconnect does not come back as a lost
// connection.
void ClientOnlineMatch::Unbind() {
    IGameplayClient& client = *_gameplayClient;
    if (_disconnected) client.OnDisconnectedHandler().Unsubscribe(*_disconnected);
    _disconnected.reset();
    client.ResetHandlers();
    // The reset leaves the emoji and ability handlers in place; none of them may reach this match
    // once it is gone.
    client.OnReceiveEmoji([](const EmojiMessage&) {});
    client.OnReceiveUseAbility([](const UseAbilityMessage&) {});
    client.OnReceiveDestroyAbility([](const DestroyAbilityMessage&) {});
}

// Turns a joined client into a car: the profile is checked against the configuration, built into a
// deck and added as a remote or as the local car. Messages without a profile, or after the end of
// the race, are ignored.
void ClientOnlineMatch::OnJoinedMatch(const JoinedMatchMessage& message) {
    AGameController* controller = _gameController.Get();
    if (controller == nullptr || _finished || !message.Profile) return;
    // The server sends every car again to a client that joins anew: a car already in the race
    // stays as it is, and its fee is not charged twice.
    if (const auto& cars = controller->CurrentState()->carStates; cars && cars->Find(message.ClientId)) {
        Logger::LogInfo("[Race] Car {0} has already joined", message.ClientId);
        return;
    }
    const MatchProfile& profile = *message.Profile;
    std::string error;
    // Gives no deck when the profile cannot be built with this client's configuration; the reason
    // is left in error for the log.
    const auto deck = BuildSelectedRaceDeck(profile, *_context.Config, error);
    if (!deck) {
        // A car this client cannot build the server's way would only fight its corrections.
        Logger::LogError("[Race] The car of {0} is left out: {1}", profile.PublicId, error);
        return;
    }
    // The public id, not the client id, tells which car is the player's, because the server hands
    // out client ids only with this message.
    if (profile.PublicId != _localPlayerId) {
        controller->AddCar(message.ClientId, profile.PublicId, profile.PlayerName, profile.FlagId, profile.ProfileImageId, deck,
                           message.SpawnSlot);
        return;
    }
    // Kept for the standings and for finding the player's record at the race end.
    _localPlayerClientId = message.ClientId;
    controller->AddLocalPlayerCar(message.ClientId, profile.PublicId, profile.PlayerName, profile.FlagId, profile.ProfileImageId, deck,
                                  message.SpawnSlot);
    // Only a versus race with a wallet costs an entry fee. A repeated join has already returned
    // above, so this is reached once for a car that is in the race.
    if (_config.GameMode != GameMode::Versus || !_wallet) return;
    const auto tour = _context.Config->Tours().Find(_config.TourId);
    // A refused debit (balance too low) leaves the wallet as it was; the race goes on.
    if (tour && tour->Config() && !_wallet->DebitSoftCurrency(tour->Config()->EntryFee())) {
        Logger::LogInfo("[Race] The entry fee of {0} could not be debited", tour->Config()->EntryFee());
    }
}

// Turns the server's start time into a remaining length on the synchronised clock, so a late
// message gives a shorter count rather than a later start. With a start at 105.0 and the clock at
// 102.5 the count is 2.5 seconds; with a start at 100.0 the difference is -2.5 and the count is 0.
void ClientOnlineMatch::OnStartCountDown(const CountdownMessage& message) {
    AGameController* controller = _gameController.Get();
    if (controller == nullptr || _finished) return;
    // A start already past counts nothing; one further ahead than a whole countdown counts a whole one.
    const float remaining = message.StartTime - NetTime::Time();
    // A NaN would pass through the clamp unchanged, so values that are not finite are sorted out
    // first and count as 0, an infinite start included.
    const float length = std::isfinite(remaining) ? std::clamp(remaining, 0.0f, MatchConfig::TotalCountdownTime) : 0.0f;
    controller->StartCountDownClient([this] { OnCountdownEnd(); }, length);
}

// Starts the race locally when the count runs out, without waiting for a server state; later
// states are synced over it. The analytics event is skipped without a selected deck.
void ClientOnlineMatch::OnCountdownEnd() {
    AGameController* controller = _gameController.Get();
    if (controller == nullptr) return;
    controller->StartRace();
    const auto deck = _context.Profile->SelectedDeck();
    if (_context.Analytics && deck) {
        _context.Analytics->MatchStart(*deck, _context.Profile->SelectedControl(), _config.MatchId, _config.GameMode,
                                       _context.Profile->RaceCount());
    }
}

// Takes in the server's view of the race. The state is stored before _finished is set, and
// MatchRoutine relies on that when it reads the stored state after its loop. Once the flag is up
// later states are dropped, so the final one stays.
void ClientOnlineMatch::OnGameState(const GameStateMessage& message) {
    if (_finished || !message.RaceState) return;
    _serverGameState = message.RaceState;
    const RaceState::State state = _serverGameState->CurrentState();
    AGameController* controller = _gameController.Get();
    if (state == RaceState::State::Aborted) {
        _finished = true;
        // An abort is passed on at once, while a finished race leaves the controller untouched
        // until MatchRoutine calls SyncRaceEnd.
        if (controller) controller->AbortRace();
    } else if (state == RaceState::State::Finished) {
        _finished = true;
    }
    // A final state reaches the controller only through the race end.
    if (!_finished && controller) controller->SyncRaceState(*_serverGameState);
}

// Serves both a lost connection and the controller's timeout. The flag does not end MatchRoutine's
// loop, which takes a final state or StopGame; it makes the ending skip the podium.
void ClientOnlineMatch::ShowTimeoutPopUp() {
    _timedOut = true;
    Logger::LogInfo("[Race] {0} ({1}): {2}", _localizationKeys.TimeoutTitle, TimeoutCode, _localizationKeys.TimeoutMessage);
    if (_showTimeoutPopUp) _showTimeoutPopUp({_localizationKeys.TimeoutTitle, TimeoutCode, _localizationKeys.TimeoutMessage});
}

// Sends what each car has buffered since the last call, one message per car. A car with no input
// sends nothing.
void ClientOnlineMatch::SendInputs() {
    AGameController* controller = _gameController.Get();
    if (controller == nullptr || !controller->AllCars()) return;
    for (const auto& [id, car] : *controller->AllCars()) {
        if (car == nullptr) continue;
        // A reference to the car's own buffer, so clearing it below is what keeps an input from
        // being sent twice.
        std::vector<UserInput>& pending = car->InputBuffer();
        if (pending.empty()) continue;
        // Past the batch's room the inputs of the period are dropped with its warning.
        _batch.Clear();
        for (const UserInput& input : pending) _batch.Add(input);
        _gameplayClient->SendInputs(_batch);
        pending.clear();
    }
}

// Leads the match from clock sync to podium. Its steps depend on their order: the countdown needs
// a synchronised clock, so ready is reported only after the sync, and the rewards must be known
// before the race end is synced.
Routine ClientOnlineMatch::MatchRoutine() {
    // Syncing counts towards the track preview. If the preview were 4 seconds and the sync took
    // 1.5, the wait below would be 2.5; after a sync of 6 seconds there would be none.
    const float start = platform::engine::Time::time();
    // PingFrequency is shared by all users of NetTime, so it is changed for the sync only and set
    // again right after it.
    NetTime::PingFrequency = SyncingPingFrequency;
    // No limit: a clock that never syncs leaves the seat to the server's own timers.
    while (!(NetTime::SyncCount() >= GoodClockSyncCount && NetTime::TimeSd() <= GoodClockSd)) co_await platform::engine::NextFrame();
    NetTime::PingFrequency = SyncedPingFrequency;
    const float previewLeft = MatchConfig::TrackPreviewTime - (platform::engine::Time::time() - start);
    if (previewLeft > 0.0f) co_await platform::engine::WaitForSeconds(previewLeft);
    _gameplayClient->SendReadyForMatch();
    _readySent = true;
    // Wakes once per send period, so the final state is acted on up to one period after it
    // arrives.
    while (!_finished) {
        SendInputs();
        co_await platform::engine::WaitForSeconds(NetworkingConfig::SendRate);
    }

    LocalMatchResult result;
    // The loop was left through OnGameState, which stores the state before it raises the flag.
    result.Finished = _serverGameState->CurrentState() == RaceState::State::Finished;
    // Fills in the trophies, prize and chest that SyncRaceEnd and the podium take below. It runs
    // before the timeout is looked at, so a race that finished after a timeout still pays.
    ApplyRaceEndToProfile(result);
    AGameController* controller = _gameController.Get();
    if (_timedOut) {
        // Read before the release, because the lap times may come from the controller when the
        // server's state has none.
        result.Standings = CurrentStandings();
        controller->Release();
    } else {
        if (auto drivers = controller->SyncRaceEnd(*_serverGameState, result.Trophies, result.Prize, result.Chest)) {
            result.Drivers = std::move(*drivers);
        }
        result.Standings = CurrentStandings();
        if (_context.Analytics) {
            IRaceProfile& profile = *_context.Profile;
            // The race count already includes this race if it was a finished versus race, as
            // ApplyRaceEndToProfile raised it.
            _context.Analytics->MatchFinish(NetTime::Rtt(), _config.MatchId, _config.GameMode, profile.SelectedControl(),
                                            profile.RaceCount(), controller->RaceAnalyticsData());
        }
        CheckTourUnlock(result.Trophies);
        PodiumStateParam podium;
        podium.Drivers = result.Drivers;
        podium.Trophies = result.Trophies;
        podium.Prize = result.Prize;
        podium.Chest = result.Chest;
        podium.TrackId = _trackData ? _trackData->Id() : UniqueId();
        podium.TourId = _config.TourId;
        podium.NumberOfLaps = _config.NumberOfLaps;
        // The controller stays for the podium and is looked up in the callback, since StopGame may
        // have released it by then.
        _context.Screens->GotoPodium(podium, kPodiumTransition, [this] {
            if (AGameController* game = _gameController.Get()) game->Release();
        });
    }
    // The podium has taken its copies by now, so the result can be moved.
    _result = std::move(result);
    _ended = true;
    // Unbound first, so closing the connection does not reach this match's disconnect handler.
    Unbind();
    _gameplayClient->Disconnect();
}

// Works out the rewards from the rank in the server's final state and puts them in the profile.
// Other modes and aborted races leave the profile alone.
void ClientOnlineMatch::ApplyRaceEndToProfile(LocalMatchResult& result) {
    const RaceState& state = *_serverGameState;
    if (_config.GameMode != GameMode::Versus || state.CurrentState() != RaceState::State::Finished) return;
    IRaceProfile& profile = *_context.Profile;
    // Comes before the tour check, so the race counts even when no rewards can be worked out.
    profile.SetRaceCount(profile.RaceCount() + 1);
    const RaceCarState* record = nullptr;
    if (state.carStates) {
        if (const auto* found = state.carStates->Find(_localPlayerClientId)) record = found->get();
    }
    // Place 0 means the final state has no record of the player's car.
    result.Position = record ? record->rank : 0;
    const std::shared_ptr<TourData> tour = _context.Config->Tours().Find(_config.TourId);
    if (!tour || !tour->Config()) {
        Logger::LogError("[Race] Tour {0} is not in the configuration; the match pays no rewards", _config.TourId.ToString());
        return;
    }
    const GameData::GameModeInfo* versus = ModeInfo(*_context.Config, GameMode::Versus);
    const std::int32_t players = versus ? versus->MaxPlayers() : 0;
    const auto& chestSettings = _context.Config->GetGameData()->Config()->Chest();
    const MatchRewardCalculator calculator;
    const std::int32_t pos = result.Position;
    result.Trophies = calculator.CalculateTrophiesWon(pos, players, profile.TourTrophies(_config.TourId), *tour);
    result.Prize = calculator.CalculateSoftPrize(pos, players, *tour);
    result.Chest = calculator.GetChestReward(profile.Chests(), pos, players, *tour);
    result.DailyChestPoints =
        calculator.GetPointsForDailyChest(pos, players, chestSettings.MinDailyUnlockPoints(), chestSettings.MaxDailyUnlockPoints());
    result.Rewarded = true;
    profile.MatchRewards().SetRewards(
        {std::make_shared<CurrencyReward>(result.Prize, 0), std::make_shared<EloReward>(result.Trophies, _config.TourId),
         std::make_shared<DailyChestUnlockPointsReward>(result.DailyChestPoints)},
        pos);
}

// Reports a tour that this race's trophies opened, by comparing the last open tour before and
// after. With tours opening at 0, 100 and 250, going from 90 to 120 moves from the first to the
// second and is reported; going from 120 to 150 stays on the second and is not.
void ClientOnlineMatch::CheckTourUnlock(std::int32_t trophies) {
    if (!_gameAnalytics) return;
    IRaceProfile& profile = *_context.Profile;
    const std::int32_t before = profile.MaxTrophies();
    const std::int32_t after = before + trophies;
    // The last tour, in stored order, that those trophies open.
    std::shared_ptr<TourData> openBefore;
    std::shared_ptr<TourData> openAfter;
    for (const auto& [id, tour] : _context.Config->Tours()) {
        if (!tour->Config()) continue;
        // Each match overwrites the one before, so the outcome depends on the tours being stored
        // by rising threshold.
        if (tour->Config()->UnlockTrophies() <= before) openBefore = tour;
        if (tour->Config()->UnlockTrophies() <= after) openAfter = tour;
    }
    if (openAfter == openBefore || !openAfter) return;
    _gameAnalytics->TourUnlocked(_config.MatchId, _config.GameMode, profile.SelectedControl(), profile.RaceCount(),
                                 openAfter->GetUniqueId());
}

// Lists every car of the chosen state. It is empty before any car records exist, and also when the
// match was stopped before a server state came in.
std::vector<LocalMatchStanding> ClientOnlineMatch::CurrentStandings() const {
    std::vector<LocalMatchStanding> standings;
    // The server's word once the race is over; the controller's while it runs.
    const AGameController* controller = _gameController.Get();
    const RaceState* state = _finished ? _serverGameState.get() : (controller ? controller->CurrentState().get() : nullptr);
    if (state == nullptr || !state->carStates) return standings;
    const auto* circuit = dynamic_cast<const ACircuitGameController*>(controller);
    // The cast above gives null for a missing controller or one that is no circuit race; without a
    // table in the state either, the lap lists stay empty.
    const auto& lapTimes = state->raceEndLapTimes ? state->raceEndLapTimes : (circuit ? circuit->CarLapTimes() : nullptr);
    for (const auto& [id, record] : *state->carStates) {
        LocalMatchStanding standing{id, record->name, record->isBot, id == _localPlayerClientId, record->rank, record->finished, {}};
        if (lapTimes) {
            if (const auto* times = lapTimes->Find(id)) standing.LapTimes = *times;
        }
        standings.push_back(std::move(standing));
    }
    return standings;
}

// Ends the match from outside and may be called again after a normal end.
void ClientOnlineMatch::StopGame() {
    if (AGameController* controller = _gameController.Get()) {
        // First of all, because _finished is set below and a routine still running would take it
        // for a race end and go on to the rewards.
        controller->StopAllRoutines();
        // Done before the release, while the controller is there to unsubscribe from.
        if (_timeout) controller->OnTimeout().Unsubscribe(*_timeout);
        controller->AbortRace();
        controller->Release();
    }
    _gameController = nullptr;
    _timeout.reset();
    // From here on the handlers treat messages as coming after the end, even if no final state was
    // received.
    _finished = true;
    if (_gameplayClient) {
        Unbind();
        _gameplayClient->Disconnect();
    }
}

}  // namespace torvane
