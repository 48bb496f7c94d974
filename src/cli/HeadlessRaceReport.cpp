/*
 * Turns a match's raw standings into the rows of a final table and picks the name a chest is shown
 * under. Table works on a sorted copy, numbers rows by where they land, and evens out their lap
 * lists.
 */
#include "cli/HeadlessRaceReport.h"

#include <algorithm>

#include "config/chests/ChestData.h"

namespace torvane {

std::string HeadlessChestTitle(const ChestData& chest) {
    // Without a running localisation the title is its key.
    if (std::string title = chest.Title(); !title.empty() && title != chest.TitleKey()) return title;
    if (chest.Config() && !chest.Config()->Name().empty()) return chest.Config()->Name();
    return chest.GetUniqueId().ToString();
}

std::vector<HeadlessStanding> HeadlessStanding::Table(const std::vector<LocalMatchStanding>& standings, int laps) {
    std::vector<LocalMatchStanding> sorted = standings;
    std::stable_sort(sorted.begin(), sorted.end(), [](const LocalMatchStanding& a, const LocalMatchStanding& b) {
        // Finishers lead whatever their Rank; the stable sort keeps equal ranks in the order
        // given.
        if (a.Finished != b.Finished) return a.Finished;
        return a.Rank < b.Rank;
    });
    std::vector<HeadlessStanding> table;
    int place = 0;
    for (const LocalMatchStanding& standing : sorted) {
        HeadlessStanding row;
        row.place = ++place;
        row.name = standing.Name;
        row.bot = standing.IsBot;
        row.player = standing.IsLocalPlayer;
        row.complete = standing.Finished && !standing.LapTimes.empty();
        row.lapTimes = standing.LapTimes;
        for (float lap : standing.LapTimes) {
            row.total += lap;
            if (lap <= 0.0f) row.complete = false;
        }
        // With laps 3, times {41.2, 40.8} become {41.2, 40.8, 0} and the row is incomplete. The
        // max keeps a negative laps from becoming a huge unsigned size.
        if (row.lapTimes.size() < static_cast<std::size_t>(std::max(laps, 0))) {
            row.lapTimes.resize(static_cast<std::size_t>(laps), 0.0f);
            row.complete = false;
        }
        table.push_back(std::move(row));
    }
    return table;
}

}  // namespace torvane
