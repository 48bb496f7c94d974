#pragma once

#include <memory>
#include <string>

#include "race/RaceState.h"

namespace torvane {

// Lap counting of one race: when a crossing of the line counts a lap, the lap-time table by
// car, and the local car's best lap. A car's record stops changing once it has finished.
class LapRule {
public:
    // What tells the modes' lap rules apart.
    struct Options {
        // The versus HUD tells of a first finisher other than the local car.
        bool firstFinisherNotice = true;
        // The race finishes in the step in which its last car does.
        bool finishWhenAllDone = true;
        // A new local best lap is written to the preference store.
        bool saveBestLap = true;
    };

    static constexpr const char* BestLapKeyPrefix = "bestLapTime";

    // A new race of numberOfLaps: an empty lap-time table and no best lap.
    void Start(int numberOfLaps);

    // False when the crossing counts no lap: the car has finished (a point-to-point line reports
    // the finish on every step of the last segment; a finished circuit car may cross again), or
    // it is the start crossing of a circuit. Otherwise the lap is counted and timed and
    // `finished` set.
    bool CountLap(RaceCarState& record, bool circuit) const;
    // The table holds NumberOfLaps times per car on a circuit, one on a point-to-point track.
    void RegisterLapTime(const RaceCarState& carState, bool circuit);
    const std::shared_ptr<RaceState::LapTimes>& LapTimes() const { return _lapTimes; }

    // A best below 1 s counts as none; true when it changed.
    bool UpdateBestLap(float lastLapTime);
    float BestLapTime() const { return _bestLapTime; }
    void SetBestLapTime(float bestLapTime) { _bestLapTime = bestLapTime; }
    static std::string BestLapKey(const std::string& sceneName) { return BestLapKeyPrefix + sceneName; }

    int NumberOfLaps() const { return _numberOfLaps; }

private:
    std::shared_ptr<RaceState::LapTimes> _lapTimes;
    float _bestLapTime = 0.0f;
    int _numberOfLaps = 0;
};

}  // namespace torvane
