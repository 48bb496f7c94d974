/*
 * Gathers a headless race's events and writes them as one JSON object on a single line when the
 * race ends. RaceStarted lays down the opening fields, the lap and tutorial events append to
 * arrays, and RaceEnded joins these with the standings, rewards and profile states. Nothing
 * reaches the stream before RaceEnded. One report serves one race, since the arrays are not
 * cleared in between.
 */
#include "cli/HeadlessJsonReport.h"

#include <ostream>

#include "config/chests/ChestData.h"
#include "config/chests/ChestDataJson.h"
#include "config/tours/TrackData.h"
#include "config/tours/TrackDataJson.h"

namespace torvane {

void HeadlessJsonReport::RaceStarted(const HeadlessRaceStart& start) {
    _tutorial = start.tutorial;
    // ordered_json keeps keys in the order they are added, so this list and the assignments in
    // RaceEnded fix the order in the output.
    _document = nlohmann::ordered_json{{"race", start.race},
                                       {"track", {{"id", start.track->Id().ToString()}, {"title", start.track->TrackTitle()}}},
                                       {"laps", start.laps},
                                       {"seed", start.seed}};
}

void HeadlessJsonReport::PlayerLapped(const HeadlessLap& lap) {
    // A rank of 0 or less means no position and becomes null; rank 2 is written as 2.
    _playerLaps.push_back({{"lap", lap.lap},
                           {"time", lap.time},
                           {"position", lap.rank > 0 ? nlohmann::ordered_json(lap.rank) : nlohmann::ordered_json(nullptr)}});
}

void HeadlessJsonReport::RaceEnded(const HeadlessRaceEnd& end) {
    const LocalMatchResult& result = end.result;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const HeadlessStanding& row : end.table) {
        nlohmann::ordered_json laps = nlohmann::ordered_json::array();
        // A lap that was not driven has no time.
        for (float lap : row.lapTimes) laps.push_back(lap > 0.0f ? nlohmann::ordered_json(lap) : nlohmann::ordered_json(nullptr));
        // totalTime is null for a racer who did not finish, while the laps already driven keep
        // their times.
        rows.push_back({{"place", row.place},
                        {"name", row.name},
                        {"bot", row.bot},
                        {"player", row.player},
                        {"finished", row.complete},
                        {"lapTimes", laps},
                        {"totalTime", row.complete ? nlohmann::ordered_json(row.total) : nlohmann::ordered_json(nullptr)}});
    }
    // Works on a copy, so _document keeps only the opening fields.
    nlohmann::ordered_json document = _document;
    document["finished"] = result.Finished;
    document["playerLaps"] = _playerLaps;
    document["table"] = rows;
    // Outside the tutorial these two keys are absent, not null.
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
    const auto state = [](const HeadlessProfileState& profile) {
        return nlohmann::ordered_json{
            {"raceCount", profile.raceCount}, {"softCurrency", profile.softCurrency},         {"hardCurrency", profile.hardCurrency},
            {"trophies", profile.trophies},   {"dailyChestPoints", profile.dailyChestPoints}, {"chests", profile.chests}};
    };
    document["profile"] = {{"before", state(end.profileBefore)}, {"after", state(end.profileAfter)}};
    _out << document.dump() << "\n";
}

}  // namespace torvane
