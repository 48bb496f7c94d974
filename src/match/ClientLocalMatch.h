#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "config/tours/TrackData.h"
#include "match/MatchServices.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Routine.h"
#include "race/AGameController.h"
#include "race/MatchConfig.h"

namespace torvane {

// One racer the offline match may add: only those flagged IsBot become cars.
struct LocalMatchProfile {
    UniqueId PublicId;
    std::string PlayerName;
    UniqueId FlagId;
    UniqueId ProfileImageId;
    std::shared_ptr<const PlayerDeck> Deck;
    bool IsBot = true;
};

// One car at the end of an offline match.
struct LocalMatchStanding {
    std::int16_t ClientId = 0;
    std::string Name;
    bool IsBot = false;
    bool IsLocalPlayer = false;
    std::int32_t Rank = 0;
    bool Finished = false;
    std::vector<float> LapTimes;
};

// What the end of an offline match worked out, for whoever started it.
struct LocalMatchResult {
    bool Finished = false;  // false: aborted
    std::int32_t Position = 0;
    std::int32_t Trophies = 0;
    std::int32_t Prize = 0;
    std::int32_t DailyChestPoints = 0;
    std::shared_ptr<const ChestData> Chest;
    bool Rewarded = false;
    std::vector<std::shared_ptr<DriverInfo>> Drivers;
    // In the order of the race's car records.
    std::vector<LocalMatchStanding> Standings;
};

// A race run entirely on the device: it creates and sets up the controller, adds the player's
// car and the bots, runs the countdown, watches the race state until the race ends, works out
// the tutorial races' rewards, keeps a time trial's best lap and moves on to the podium.
class ClientLocalMatch final : public IMatchClient {
public:
    static constexpr std::int16_t FirstClientId = 11;

    // matchProfiles: the other racers by spawn slot.
    ClientLocalMatch(std::shared_ptr<const TrackData> trackData, MatchConfig config, std::map<int, LocalMatchProfile> matchProfiles,
                     int localPlayerSpawnSlot);
    ~ClientLocalMatch() override;

    void StartGame(MatchContext context) override;
    void StopGame() override;
    bool IsRunning() const override;

    AGameController* GameController() const { return _gameController.Get(); }
    std::int16_t LocalPlayerClientId() const { return _localPlayerClientId; }
    // Set once the end sequence has run.
    const std::optional<LocalMatchResult>& Result() const { return _result; }
    // Every car as the race stands now, in the order of its car records; none before the race
    // is set up or once it is released.
    std::vector<LocalMatchStanding> CurrentStandings() const;
    bool Ended() const { return _ended; }

private:
    std::int16_t NextClientId() { return _clientIdSequence++; }
    void SendReady();
    void OnCountdownEnd();
    void ComputeRewards(LocalMatchResult& result);
    void KeepBestLap();
    platform::engine::Routine MatchRoutine();

    platform::engine::Ref<AGameController> _gameController;
    std::shared_ptr<const TrackData> _trackData;
    MatchConfig _config;
    MatchContext _context;
    std::map<int, LocalMatchProfile> _matchProfiles;
    std::int16_t _localPlayerClientId = 0;
    std::int16_t _clientIdSequence = FirstClientId;
    int _localPlayerSpawnSlot = 0;
    std::optional<LocalMatchResult> _result;
    bool _ended = false;
};

}  // namespace torvane
