/*
 * Writes each race event to the stream as soon as it is reported, then closes with the table, the
 * rewards and the profile before and after. Nothing is kept between calls but the stream, so the
 * text follows the order of the calls. Column widths are matched by hand between the heading and
 * the rows.
 */
#include "cli/HeadlessTextReport.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "config/chests/ChestData.h"
#include "config/tours/TrackData.h"
#include "foundation/text/Utils.h"

namespace torvane {

namespace {

std::string Time(double seconds) { return Utils::FormatTimeForRacing(seconds); }

}  // namespace

// The track must be set, although the struct's default is null.
void HeadlessTextReport::RaceStarted(const HeadlessRaceStart& start) {
    _out << start.track->TrackTitle() << ": " << start.race << ", " << start.laps << (start.laps == 1 ? " lap" : " laps") << ", "
         << start.cars << (start.cars == 1 ? " car" : " cars") << ", seed " << start.seed << "\n";
}

void HeadlessTextReport::TutorialStep(const std::string& step) { _out << "Tutorial: " << step << "\n"; }

void HeadlessTextReport::PlayerLapped(const HeadlessLap& lap) {
    // A time trial ranks no one.
    _out << "Lap " << lap.lap << "/" << lap.lapsToRace << "  " << Time(lap.time)
         << (lap.rank > 0 ? "  position " + std::to_string(lap.rank) : std::string()) << (lap.finished ? "  finished" : "") << "\n";
}

void HeadlessTextReport::RaceEnded(const HeadlessRaceEnd& end) {
    const LocalMatchResult& result = end.result;
    // Finished is tested first, so a finished race gets the plain heading even if introEnded is
    // set.
    _out << (result.Finished  ? "Final table\n"
             : end.introEnded ? "The intro is finished; the race as it stood\n"
                              : "The race was abandoned\n");
    std::size_t lapColumns = 0;
    // The longest row decides how many lap columns are headed.
    for (const HeadlessStanding& row : end.table) lapColumns = std::max(lapColumns, row.lapTimes.size());
    char headings[64];
    std::snprintf(headings, sizeof headings, "%2s  %-10s %-6s", "#", "name", "");
    _out << headings;
    for (std::size_t lap = 1; lap <= lapColumns; ++lap) {
        // As wide as a lap time.
        std::string heading = "lap " + std::to_string(lap);
        // Nine is the length of "--:--.---", so "lap 1" gains four spaces. The max keeps a longer
        // heading from being cut.
        heading.resize(std::max<std::size_t>(heading.size(), 9), ' ');
        _out << "  " << heading;
    }
    _out << "  total\n";
    for (const HeadlessStanding& row : end.table) {
        char head[64];
        // The widths must match those of the headings above. The buffer holds 63 characters, so an
        // overlong name is cut, while one of more than ten characters shifts the rest of its row.
        std::snprintf(head, sizeof head, "%2d  %-10s %-6s", row.place, row.name.c_str(), row.bot ? "bot" : "player");
        _out << head;
        for (float lap : row.lapTimes) _out << "  " << (lap > 0.0f ? Time(lap) : std::string("--:--.---"));
        // The total of an incomplete row lacks the undriven laps and would read like a fast race,
        // so it is not shown.
        _out << "  " << (row.complete ? Time(row.total) : std::string("did not finish")) << "\n";
    }
    if (result.Rewarded) {
        const std::string chest = result.Chest ? HeadlessChestTitle(*result.Chest) : "none";
        // A negative number prints its own sign, so only gains need one added: 30 gives "+30", 0
        // stays "0".
        _out << "Rewards: trophies " << (result.Trophies > 0 ? "+" : "") << result.Trophies << ", soft currency " << result.Prize
             << ", chest " << chest << ", daily-chest points " << result.DailyChestPoints << "\n";
    } else {
        _out << "Rewards: none for this race\n";
    }
    // Two titles give "[A, B]", an empty list "[]".
    const auto chests = [](const std::vector<std::string>& titles) {
        std::string text = "[";
        for (std::size_t i = 0; i < titles.size(); ++i) text += (i ? ", " : "") + titles[i];
        return text + "]";
    };
    const HeadlessProfileState& before = end.profileBefore;
    const HeadlessProfileState& after = end.profileAfter;
    _out << "Profile: races " << before.raceCount << " -> " << after.raceCount << ", soft currency " << before.softCurrency << " -> "
         << after.softCurrency << ", hard currency " << before.hardCurrency << " -> " << after.hardCurrency << ", trophies "
         << before.trophies << " -> " << after.trophies << ", daily-chest points " << before.dailyChestPoints << " -> "
         << after.dailyChestPoints << ", chests " << chests(before.chests) << " -> " << chests(after.chests) << "\n";
}

}  // namespace torvane
