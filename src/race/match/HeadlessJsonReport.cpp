/*
 * Collects a headless race as it runs and writes it as one line of JSON at the end. RaceStarted
 * stores the head of the document, PlayerLapped adds the player's laps, and RaceEnded joins both
 * with the table and rewards. RaceStarted does not clear laps already gathered, so one object
 * serves one race.
 */
#include "race/match/HeadlessJsonReport.h"

#include <ostream>

#include "config/chests/ChestData.h"
#include "race/match/HeadlessRaceSettings.h"

namespace torvane {

// The track is read through its pointer at once, so settings must already hold one. The car count
// is ignored.
void HeadlessJsonReport::RaceStarted(const std::string& race, const HeadlessRaceSettings& settings, std::uint32_t seed, std::size_t) {
    _tutorial = settings.mode == GameMode::Tutorial;
    _document = nlohmann::ordered_json{{"race", race},
                                       {"track", {{"id", settings.track->Id().ToString()}, {"title", settings.track->TrackTitle()}}},
                                       {"laps", settings.laps},
                                       {"seed", seed}};
}

void HeadlessJsonReport::PlayerLapped(const HeadlessLap& lap) {
    // A rank of 0 means unranked and is written as null, so a reader does not take it for a place.
    _playerLaps.push_back({{"lap", lap.lap},
                           {"time", lap.time},
                           {"position", lap.rank > 0 ? nlohmann::ordered_json(lap.rank) : nlohmann::ordered_json(nullptr)}});
}

void HeadlessJsonReport::RaceEnded(const HeadlessRaceEnd& end) {
    const LocalMatchResult& result = end.result;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const HeadlessStanding& row : end.table) {
        nlohmann::ordered_json laps = nlohmann::ordered_json::array();
        for (float lap : row.lapTimes) laps.push_back(lap);
        rows.push_back({{"place", row.place},
                        {"name", row.name},
                        {"bot", row.bot},
                        {"player", row.player},
                        {"finished", row.complete},
                        {"lapTimes", laps},
                        {"totalTime", row.complete ? nlohmann::ordered_json(row.total) : nlohmann::ordered_json(nullptr)}});
    }
    // Works on a copy, so the stored head stays as RaceStarted left it. Keys are written in the
    // order they are added.
    nlohmann::ordered_json document = _document;
    document["finished"] = result.Finished;
    document["playerLaps"] = _playerLaps;
    document["table"] = rows;
    if (_tutorial) {
        document["tutorial"] = _tutorialSteps;
        document["introFinished"] = end.introFinished;
    }
    document["rewards"] = {
        {"rewarded", result.Rewarded},
        {"trophies", result.Trophies},
        {"softCurrency", result.Prize},
        {"chest", result.Chest ? nlohmann::ordered_json(result.Chest->GetUniqueId().ToString()) : nlohmann::ordered_json(nullptr)},
        {"dailyChestPoints", result.DailyChestPoints}};
    _out << document.dump() << "\n";
}

}  // namespace torvane
