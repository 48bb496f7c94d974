/*
 * Turns line crossings into counted laps, stored times and a best lap. CountLap changes the car's
 * record only. RegisterLapTime then reads the lap number and last lap time left there, so it
 * belongs after a counted crossing. Start creates the table RegisterLapTime writes to and so must
 * run first.
 */
#include "race/LapRule.h"

#include <algorithm>

namespace torvane {

void LapRule::Start(int numberOfLaps) {
    _numberOfLaps = numberOfLaps;
    // A new table leaves the earlier race's times intact for anyone still holding that pointer.
    _lapTimes = std::make_shared<RaceState::LapTimes>();
    _bestLapTime = 0.0f;
}

bool LapRule::CountLap(RaceCarState& record, bool circuit) const {
    if (record.finished) return false;
    if (circuit) {
        record.lap += 1;
        // The crossing at the start brings lap -1 to 0.
        if (record.lap < 1) return false;
    } else {
        record.lap = 1;
    }
    record.lastLapTime = record.lapTime;
    record.lapTime = 0.0f;
    // From lap -1 in a 2-lap race, crossings give 0, 1, 2, and the last finishes.
    record.finished = circuit ? record.lap >= _numberOfLaps : true;
    return true;
}

void LapRule::RegisterLapTime(const RaceCarState& carState, bool circuit) {
    auto* times = _lapTimes->Find(carState.clientId);
    if (times == nullptr) {
        const std::size_t laps = circuit ? static_cast<std::size_t>(std::max(_numberOfLaps, 0)) : 1u;
        _lapTimes->Add(carState.clientId, std::vector<float>(laps, 0.0f));
        times = _lapTimes->Find(carState.clientId);
    }
    const int index = carState.lap - 1;
    if (index >= 0 && static_cast<std::size_t>(index) < times->size()) (*times)[static_cast<std::size_t>(index)] = carState.lastLapTime;
}

bool LapRule::UpdateBestLap(float lastLapTime) {
    if (_bestLapTime < 1.0f || lastLapTime < _bestLapTime) {
        const bool changed = _bestLapTime != lastLapTime;
        _bestLapTime = lastLapTime;
        return changed;
    }
    return false;
}

}  // namespace torvane
