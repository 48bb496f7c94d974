#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/HeadlessProfile.h"
#include "match/ClientLocalMatch.h"

namespace torvane {

class ChestData;
class TrackData;

// What a race is, told once its track is in.
struct HeadlessRaceStart {
    std::string race;
    const TrackData* track = nullptr;
    bool tutorial = false;
    // The laps to race: one on a point-to-point track, whatever was asked.
    int laps = 0;
    std::uint32_t seed = 0;
    // Those that really race: a single-player track takes no bots.
    std::size_t cars = 0;
};

// A lap of the player's car, as it is completed.
struct HeadlessLap {
    int lap = 0;
    // On a point-to-point track the race is one lap, whatever was asked.
    int lapsToRace = 0;
    float time = 0.0f;
    // 0 when the race ranks no one (a time trial).
    std::int32_t rank = 0;
    bool finished = false;
};

// A line of the final table: the cars that finished first, in rank order, then the others.
struct HeadlessStanding {
    int place = 0;
    std::string name;
    bool bot = false;
    bool player = false;
    // Finished with every lap driven; only then is the total a race time.
    bool complete = false;
    // 0 or below for a lap that was not driven.
    std::vector<float> lapTimes;
    double total = 0.0;

    // laps: the race's laps; a row that lists fewer (a race stopped early) is filled with laps
    // not driven, so that every row has one time per lap.
    static std::vector<HeadlessStanding> Table(const std::vector<LocalMatchStanding>& standings, int laps = 0);
};

// How a race that came to an end stood then.
struct HeadlessRaceEnd {
    LocalMatchResult result;
    // The first tutorial race ended with the coach's tip, before its laps were done.
    bool introEnded = false;
    bool introFinished = false;
    std::vector<HeadlessStanding> table;
    // The player before the race, and after it once its rewards were applied.
    HeadlessProfileState profileBefore;
    HeadlessProfileState profileAfter;
};

// The chest as a player knows it: its title, else its configured name, else its id.
std::string HeadlessChestTitle(const ChestData& chest);

// What a headless race tells as it runs: its header, the tutorial's steps and the player's laps
// as they happen, and how it ended.
class HeadlessRaceReport {
public:
    virtual ~HeadlessRaceReport() = default;
    virtual void RaceStarted(const HeadlessRaceStart& start) = 0;
    virtual void TutorialStep(const std::string& step) = 0;
    virtual void PlayerLapped(const HeadlessLap& lap) = 0;
    virtual void RaceEnded(const HeadlessRaceEnd& end) = 0;
};

}  // namespace torvane
