#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/game/GameData.h"
#include "config/game/GameMode.h"
#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"
#include "match/ClientLocalMatch.h"

namespace torvane {

class ConfigDatabase;

// How the headless client sets up the race it is asked for by name ("versus", "timetrial",
// "tutorial1", "tutorial2", "tutorial3"): the match, the field and where in the tutorial the
// player stands, as the game would start that race.
struct HeadlessRaceSettings {
    GameMode mode = GameMode::Versus;
    UniqueId matchId;
    UniqueId tourId;
    std::shared_ptr<const TrackData> track;
    int laps = 3;
    int playerSlot = 0;
    int tutorialRacesDone = 2;
    bool introDone = true;
    std::shared_ptr<GameData::AbilityConfig> abilities;
    std::map<int, LocalMatchProfile> bots;

    // track: the one asked for, or none for the race's own; laps: none for the race's own.
    // None, with why in error, when the configuration lacks what the race needs.
    static std::optional<HeadlessRaceSettings> For(const std::string& race, const ConfigDatabase& config,
                                                   std::shared_ptr<const TrackData> track, std::optional<int> laps, std::uint32_t seed,
                                                   std::string& error);
};

// Every track a race may be asked for: the configuration's, the tutorial's and the playground's.
std::vector<std::shared_ptr<const TrackData>> HeadlessTracks(const ConfigDatabase& config);
// The track with that id, or else with that title in any case; none when there is no such track.
std::shared_ptr<const TrackData> FindHeadlessTrack(const ConfigDatabase& config, const std::string& idOrName);

}  // namespace torvane
