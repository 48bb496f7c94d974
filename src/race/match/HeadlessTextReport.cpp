/*
 * Writes a headless race to the output stream as plain text, with one method for each kind of
 * event. Nothing is buffered or remembered between calls, so the text follows the order in which
 * the events are reported. Times in lap lines and the final table go through the same racing
 * formatter.
 */
#include "race/match/HeadlessTextReport.h"

#include <cstdio>
#include <ostream>

#include "config/chests/ChestData.h"
#include "foundation/Utils.h"
#include "race/match/HeadlessRaceSettings.h"

namespace torvane {

namespace {

std::string Time(double seconds) { return Utils::FormatTimeForRacing(seconds); }

}  // namespace

void HeadlessTextReport::RaceStarted(const std::string& race, const HeadlessRaceSettings& settings, std::uint32_t seed, std::size_t cars) {
    _out << settings.track->TrackTitle() << ": " << race << ", " << settings.laps << (settings.laps == 1 ? " lap" : " laps") << ", " << cars
         << (cars == 1 ? " car" : " cars") << ", seed " << seed << "\n";
}

void HeadlessTextReport::TutorialStep(const std::string& step) { _out << "Tutorial: " << step << "\n"; }

void HeadlessTextReport::PlayerLapped(const HeadlessLap& lap) {
    // A time trial ranks no one.
    _out << "Lap " << lap.lap << "/" << lap.lapsToRace << "  " << Time(lap.time)
         << (lap.rank > 0 ? "  position " + std::to_string(lap.rank) : std::string()) << (lap.finished ? "  finished" : "") << "\n";
}

void HeadlessTextReport::RaceEnded(const HeadlessRaceEnd& end) {
    const LocalMatchResult& result = end.result;
    // Finished is tested first, so introEnded only decides the wording for a race that did not
    // finish.
    _out << (result.Finished ? "Final table\n" : end.introEnded ? "The intro is finished; the race as it stood\n" : "The race was abandoned\n");
    for (const HeadlessStanding& row : end.table) {
        char head[64];
        // The widths are minimums, so a longer name pushes the columns right; snprintf cuts the
        // head at 63 characters and still terminates it.
        std::snprintf(head, sizeof head, "%2d  %-10s %-6s", row.place, row.name.c_str(), row.bot ? "bot" : "player");
        _out << head;
        // A lap time of zero or less counts as not driven and prints as dashes, which keeps later
        // laps in their columns.
        for (float lap : row.lapTimes) _out << "  " << (lap > 0.0f ? Time(lap) : std::string("--:--.---"));
        _out << "  " << (row.complete ? Time(row.total) : std::string("did not finish")) << "\n";
    }
    if (result.Rewarded) {
        const std::string chest = result.Chest ? result.Chest->GetUniqueId().ToString() : "none";
        // Only a gain needs an explicit plus sign; a loss already prints its minus, and zero stays
        // bare.
        _out << "Rewards: trophies " << (result.Trophies > 0 ? "+" : "") << result.Trophies << ", soft currency " << result.Prize << ", chest "
             << chest << ", daily-chest points " << result.DailyChestPoints << "\n";
    } else {
        _out << "Rewards: none for this race\n";
    }
}

}  // namespace torvane
