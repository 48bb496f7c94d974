/*
 * Drives one offline race on the device, with no server taking part. StartGame builds and sets up
 * the controller, hangs MatchRoutine on it and routes ability presses straight back to it.
 * MatchRoutine adds the cars, starts the countdown, whose callback starts the race, and polls the
 * race state until it is final. Rewards are worked out before the controller's race end, because
 * that call takes their figures. StopGame may clear the controller reference at other times, so
 * callbacks and the code after a wait fetch it again. Cars and ability uses draw their ids from
 * one counter.
 */
#include "match/ClientLocalMatch.h"

#include <limits>

#include "config/database/ConfigDatabase.h"
#include "config/rewards/ProfileRewards.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "foundation/core/Logger.h"
#include "platform/engine/core/Time.h"
#include "race/ACircuitGameController.h"
#include "race/GameControllerFactory.h"
#include "race/IRaceScreens.h"
#include "race/PlayerDeck.h"
#include "race/TutorialGameController.h"
#include "race/layers/ClientLayerAssigner.h"
#include "race/rewards/IChestInventory.h"
#include "race/rewards/MatchRewardCalculator.h"
#include "simulation/car/ICar.h"
#include "simulation/car/NetworkClock.h"

namespace torvane {

using platform::engine::Routine;

namespace {

// MatchRoutine sleeps this many seconds between looks at the race state, so an end can be noticed
// that much late.
constexpr float kPollInterval = 0.1f;
constexpr float kRaceEndWait = 0.2f;
constexpr float kPodiumTransition = 0.5f;

// Gives null when the game data, its configuration or the mode is missing, so a caller tests one
// pointer and falls back on its own defaults.
const GameData::GameModeInfo* ModeInfo(const ConfigDatabase& config, GameMode mode) {
    const auto& gameConfig = config.GetGameData() ? config.GetGameData()->Config() : nullptr;
    return gameConfig ? gameConfig->Modes().Find(mode) : nullptr;
}

}  // namespace

ClientLocalMatch::ClientLocalMatch(std::shared_ptr<const TrackData> trackData, MatchConfig config,
                                   std::map<int, LocalMatchProfile> matchProfiles, int localPlayerSpawnSlot)
    : _trackData(std::move(trackData)),
      _config(std::move(config)),
      _matchProfiles(std::move(matchProfiles)),
      _localPlayerSpawnSlot(localPlayerSpawnSlot) {}

// The routine and the callbacks hold this object's address, so they have to be stopped before it
// goes.
ClientLocalMatch::~ClientLocalMatch() { StopGame(); }

// The order matters: the controller is created first, gets its client dependencies and Setup next,
// and only then the routine that adds cars to it.
void ClientLocalMatch::StartGame(MatchContext context) {
    _context = std::move(context);
    // The podium step uses Screens without a check, so a missing one is replaced here.
    if (!_context.Screens) _context.Screens = std::make_shared<IRaceScreens>();
    // On a first start the player takes 11. With three bots added after it as 12, 13 and 14, the
    // next ability use gets 15 from the same counter.
    _localPlayerClientId = NextClientId();
    AGameController* controller = GameControllerFactory::Create(_config.GameMode, _config.MatchId, false);
    _gameController = controller;
    // Only a tutorial controller needs the analytics and the profile's sub-step of the intro, and
    // it gets them before Setup runs.
    if (auto* tutorial = dynamic_cast<TutorialGameController*>(controller)) {
        tutorial->SetTutorial(_context.Analytics, _context.Profile->GetTutorialSubStep(TutorialStep::Intro));
    }
    // Keeps its default values unless the mode is found and carries slipstream settings.
    GameData::SlipStreamingConfig slipStreaming;
    if (const GameData::GameModeInfo* mode = ModeInfo(*_context.Config, _config.GameMode); mode && mode->GetSlipStreamingConfig()) {
        slipStreaming = *mode->GetSlipStreamingConfig();
    } else {
        Logger::LogError("[Race] The game data has no {0} mode; the race runs without slipstream", static_cast<int>(_config.GameMode));
    }
    // Offline races take the first tour's catch-up settings, whatever their tour.
    auto rubberBand = std::make_shared<RubberBand>(_context.Config->GetRubberBand() ? *_context.Config->GetRubberBand() : RubberBand());
    // Leaves after one entry even if that tour has no configuration; the settings copied above
    // then stand. SetData works on the race's own RubberBand, not on the object held by the
    // configuration.
    for (const auto& [id, tour] : _context.Config->Tours()) {
        if (tour->Config()) rubberBand->SetData(tour->Config()->RubberBand());
        break;
    }
    auto layers = std::make_shared<ClientLayerAssigner>();
    controller->SetClientOnlyDependencies(_context.Screens, _context.Config->GetAssistConfig(), _context.AssistPreferences);
    controller->Setup(_trackData, _config, rubberBand, false, false, layers, slipStreaming);
    controller->StartRoutine(MatchRoutine());
    // The player's ability presses become ability uses at the local car, as a server would send them.
    if (_config.GameMode != GameMode::TimeTrial) {
        controller->OnPlayerPressAbility([this](int slot) {
            // A press may come once the controller is gone or before it has a car table, and is
            // then dropped.
            AGameController* game = _gameController.Get();
            if (game == nullptr || !game->AllCars()) return;
            Vector3 position;
            // Without a car for the player the use still goes out, with the position left at its
            // default.
            if (ICar* const* car = game->AllCars()->Find(_localPlayerClientId)) position = (*car)->transform()->position();
            game->OnReceiveUseAbility(slot, NextClientId(), NetworkClock::Time(), _localPlayerClientId, position);
        });
    }
}

// Runs once the track preview is over. The player's car goes in first, then the bots, and the
// countdown starts last, so the cars are in place before the race can start.
void ClientLocalMatch::SendReady() {
    AGameController* controller = _gameController.Get();
    IRaceProfile& profile = *_context.Profile;
    controller->AddLocalPlayerCar(_localPlayerClientId, profile.PublicId(), profile.Name(), profile.FlagId(), profile.ProfileImageId(),
                                  profile.SelectedDeck(), _localPlayerSpawnSlot);
    // A time trial, a missing track or a single-player track gets no bots, even when profiles were
    // passed in.
    const bool withBots = _config.GameMode != GameMode::TimeTrial && _trackData && !_trackData->IsSinglePlayer();
    if (withBots && !_matchProfiles.empty()) {
        const DynamicBotBehaviourConfig botConfig(5.0f, 15.0f, 1.0f, 0.1f, 1.0f, 0.0f, 0.3f);
        // The map is sorted by spawn slot, so ids rise with the slot: bots in slots 0, 2 and 3
        // become 12, 13 and 14 when the player has 11.
        for (const auto& [slot, bot] : _matchProfiles) {
            if (!bot.IsBot) continue;
            controller->AddBotCar(NextClientId(), bot.PublicId, bot.PlayerName, bot.FlagId, bot.ProfileImageId, bot.Deck, botConfig, slot);
        }
    }
    // A versus race counts down with its car preview; the other modes only show the count.
    const float length = _config.GameMode == GameMode::Versus ? MatchConfig::TotalCountdownTime : MatchConfig::CountdownDisplayTime + 1.0f;
    controller->StartCountDownClient([this] { OnCountdownEnd(); }, length);
}

// Called by the controller when the count is over. The race starts in any case; the analytics
// event also needs a selected deck, since it is passed by reference.
void ClientLocalMatch::OnCountdownEnd() {
    AGameController* controller = _gameController.Get();
    if (controller == nullptr) return;
    controller->StartRace();
    const auto deck = _context.Profile->SelectedDeck();
    if (_context.Analytics && deck) {
        _context.Analytics->MatchStart(*deck, _context.Profile->SelectedControl(), _config.MatchId, _config.GameMode,
                                       _context.Profile->RaceCount());
    }
}

// Pays only between the intro and the second race of the tutorial; outside that span the result
// keeps its zeros and Rewarded stays false. MatchRoutine calls it right after checking the
// controller, with no wait in between, so the pointer is used here without another check.
void ClientLocalMatch::ComputeRewards(LocalMatchResult& result) {
    IRaceProfile& profile = *_context.Profile;
    if (!profile.IsTutorialStepFinished(TutorialStep::Intro) || profile.IsTutorialStepFinished(TutorialStep::SecondRace)) return;
    AGameController* controller = _gameController.Get();
    const RaceCarState* record = nullptr;
    if (controller->CurrentState()->carStates) {
        if (const auto* found = controller->CurrentState()->carStates->Find(_localPlayerClientId)) record = found->get();
    }
    // Place 0 stands for a player without a car record.
    const std::int32_t pos = record ? record->rank : 0;
    result.Position = pos;
    // Told before the tour is looked up, so the tutorial learns the place even when no reward can
    // be paid.
    if (_context.MatchProvider) _context.MatchProvider->TutorialMatchFinish(pos);
    const std::shared_ptr<TourData> tour = _context.Config->Tours().Find(_config.TourId);
    if (!tour || !tour->Config()) {
        Logger::LogError("[Race] Tour {0} is not in the configuration; the match pays no rewards", _config.TourId.ToString());
        return;
    }
    const GameData::GameModeInfo* versus = ModeInfo(*_context.Config, GameMode::Versus);
    const std::int32_t players = versus ? versus->MaxPlayers() : 0;
    const auto& chestSettings = _context.Config->GetGameData()->Config()->Chest();
    const MatchRewardCalculator calculator;
    // The amounts follow this paid place, while the result and the profile's rewards keep the
    // car's rank as the position.
    const std::int32_t paid = MatchRewardCalculator::PaidPlace(*controller->CurrentState(), _localPlayerClientId);
    result.Trophies = calculator.CalculateTrophiesWon(paid, players, profile.TourTrophies(_config.TourId), *tour);
    result.Prize = calculator.CalculateSoftPrize(paid, players, *tour);
    result.Chest = calculator.GetChestReward(profile.Chests(), paid, players, *tour);
    result.DailyChestPoints =
        calculator.GetPointsForDailyChest(paid, players, chestSettings.MinDailyUnlockPoints(), chestSettings.MaxDailyUnlockPoints());
    result.Rewarded = true;
    profile.MatchRewards().SetRewards(
        {std::make_shared<CurrencyReward>(result.Prize, 0), std::make_shared<EloReward>(result.Trophies, _config.TourId),
         std::make_shared<DailyChestUnlockPointsReward>(result.DailyChestPoints)},
        pos);
}

// Finds the fastest lap of the race and keeps it only if it beats the stored time. It reads the
// race end's lap table, so without that table, or without laps of the player, nothing changes.
void ClientLocalMatch::KeepBestLap() {
    AGameController* controller = _gameController.Get();
    const auto& lapTimes = controller->CurrentState()->raceEndLapTimes;
    const std::vector<float>* laps = lapTimes ? lapTimes->Find(_localPlayerClientId) : nullptr;
    if (laps == nullptr || laps->empty() || !_trackData) return;
    IRaceProfile& profile = *_context.Profile;
    float best = profile.GetBestTime(_trackData->Id());
    bool changed = false;
    for (float lap : *laps) {
        // A stored time at or below the smallest positive normal float counts as no time yet. From
        // a stored 0, laps of 41.2, 40.8 and 42.0 give 41.2, then 40.8, and the last is ignored;
        // from a stored 40.0 nothing changes.
        if (best <= std::numeric_limits<float>::min() || lap < best) {
            changed = changed || lap != best;
            best = lap;
        }
    }
    if (!changed) return;
    const auto deck = profile.SelectedDeck();
    // Posting needs a deck with a car, whose id goes along with the time; the profile is updated
    // either way.
    if (_context.RankingProvider && deck && deck->Car) _context.RankingProvider->PostTime(_trackData->Id(), deck->Car->GetUniqueId(), best);
    profile.SetBestTime(_trackData->Id(), best);
}

// The match's whole course as one coroutine on the controller. StopGame ends it by stopping the
// controller's routines, so none of the end steps below run for a match stopped that way.
Routine ClientLocalMatch::MatchRoutine() {
    // The cars come after the track preview; a time trial has none.
    if (_config.GameMode != GameMode::TimeTrial) co_await platform::engine::WaitForSeconds(MatchConfig::TrackPreviewTime);
    SendReady();
    while (true) {
        AGameController* controller = _gameController.Get();
        if (controller == nullptr) co_return;
        const RaceState::State state = controller->CurrentState()->CurrentState();
        if (state == RaceState::State::Finished || state == RaceState::State::Aborted) break;
        co_await platform::engine::WaitForSeconds(kPollInterval);
    }
    LocalMatchResult result;
    result.Finished = _gameController->CurrentState()->CurrentState() == RaceState::State::Finished;
    // Has to come before SyncRaceEnd, which is given the trophies, prize and chest worked out
    // here.
    ComputeRewards(result);
    if (_config.GameMode == GameMode::TimeTrial) KeepBestLap();
    co_await platform::engine::WaitForSeconds(kRaceEndWait);
    // The controller may have gone during the wait, in which case no result is published.
    AGameController* controller = _gameController.Get();
    if (controller == nullptr) co_return;
    if (auto drivers = controller->SyncRaceEnd(*controller->CurrentState(), result.Trophies, result.Prize, result.Chest)) {
        result.Drivers = std::move(*drivers);
    }
    // Taken after the race end, whose lap table is preferred, and before any release, after which
    // there would be no car records to read.
    result.Standings = CurrentStandings();
    // Races after the intro count, and are reported.
    IRaceProfile& profile = *_context.Profile;
    if (profile.IsTutorialStepFinished(TutorialStep::Intro)) {
        if (_context.Analytics) {
            _context.Analytics->MatchFinish(0.0f, _config.MatchId, _config.GameMode, profile.SelectedControl(), profile.RaceCount(),
                                            controller->RaceAnalyticsData());
        }
        // Raised after the report, so the event carries the number of races before this one.
        profile.SetRaceCount(profile.RaceCount() + 1);
    }
    // The local result is moved from here on; the podium below reads the stored one.
    _result = std::move(result);
    _ended = true;
    // A time trial ends here; the other modes end on the podium.
    if (_config.GameMode == GameMode::TimeTrial) {
        controller->Release();
        co_return;
    }
    PodiumStateParam podium;
    podium.Drivers = _result->Drivers;
    podium.Trophies = _result->Trophies;
    podium.Prize = _result->Prize;
    podium.Chest = _result->Chest;
    podium.TrackId = _trackData ? _trackData->Id() : UniqueId();
    podium.TourId = _config.TourId;
    podium.NumberOfLaps = _config.NumberOfLaps;
    // The controller lives on until the screens call back, and is looked up then because StopGame
    // may already have released it.
    _context.Screens->GotoPodium(podium, kPodiumTransition, [this] {
        if (AGameController* game = _gameController.Get()) game->Release();
    });
}

// Builds one entry per car record. A car without registered laps gets an empty list, and so do all
// cars when neither lap table exists.
std::vector<LocalMatchStanding> ClientLocalMatch::CurrentStandings() const {
    std::vector<LocalMatchStanding> standings;
    AGameController* controller = _gameController.Get();
    if (controller == nullptr || !controller->CurrentState()->carStates) return standings;
    const RaceState& state = *controller->CurrentState();
    // Lap times as registered so far, until the race end hands over its table.
    const auto* circuit = dynamic_cast<const ACircuitGameController*>(controller);
    const auto& lapTimes = state.raceEndLapTimes ? state.raceEndLapTimes : (circuit ? circuit->CarLapTimes() : nullptr);
    for (const auto& [id, record] : *state.carStates) {
        LocalMatchStanding standing{id, record->name, record->isBot, id == _localPlayerClientId, record->rank, record->finished, {}};
        if (lapTimes) {
            if (const auto* times = lapTimes->Find(id)) standing.LapTimes = *times;
        }
        standings.push_back(std::move(standing));
    }
    return standings;
}

// The routines stop first: otherwise MatchRoutine could see the aborted state and run its end
// sequence. With the reference cleared, a second call, such as the destructor's, returns at once.
void ClientLocalMatch::StopGame() {
    AGameController* controller = _gameController.Get();
    if (controller == nullptr) return;
    controller->StopAllRoutines();
    controller->AbortRace();
    controller->Release();
    _gameController = nullptr;
}

// False from the moment the race is finished or aborted, even while the controller is kept for the
// podium.
bool ClientLocalMatch::IsRunning() const {
    AGameController* controller = _gameController.Get();
    if (controller == nullptr || !controller->CurrentState()) return false;
    const RaceState::State state = controller->CurrentState()->CurrentState();
    return state == RaceState::State::Waiting || state == RaceState::State::Countdown || state == RaceState::State::Racing;
}

}  // namespace torvane
