/*
 * Sends car state to the HUD controllers. Clean installs null controllers and Take replaces them
 * with those a state offers. The show methods call the controllers without checking them, so the
 * members must never be left empty.
 */
#include "race/RaceHud.h"

#include <cmath>

#include "race/hud/NullHudCommonController.h"
#include "race/hud/NullHudInputController.h"
#include "race/hud/NullHudVersusController.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/track/RaceLineTracker.h"

namespace torvane {

void RaceHud::Clean() {
    _common = std::make_shared<NullHudCommonController>();
    _versus = std::make_shared<NullHudVersusController>();
    _input = std::make_shared<NullHudInputController>();
}

void RaceHud::Take(const IRaceScreens::HudControllers& hud) {
    // A controller the state lacks leaves the present one in place.
    if (hud.Common) _common = hud.Common;
    if (hud.Versus) _versus = hud.Versus;
    if (hud.Input) _input = hud.Input;
}

void RaceHud::ShowLocalCar(const ICar& local, const RaceCarState& record, std::int16_t localClientId, const Cars& cars) const {
    _common->SetTimerText(record.lapTime);
    _common->SetSpeedText(local.Rb().forwardSpeed);
    _versus->SetPositionText(record.rank);
    // Numbers the other cars from 0 in map order. With the local car second of three, the calls
    // get 0, 1 and 1.
    int count = 0;
    for (const auto& [id, car] : cars) {
        const bool isLocal = id == localClientId;
        if (RaceLineTracker* centre = car->CenterTrack()) _common->UpdatePlayerPos(centre->CurrentPoint().Point, isLocal, count);
        if (!isLocal) ++count;
    }
}

void RaceHud::ShowRankedCar(const RaceCarState& carState, const ICar* local, std::int16_t localClientId) const {
    RaceLineTracker* centre = local ? local->CenterTrack() : nullptr;
    if (centre != nullptr) {
        // Only the part within the lap counts: progress 2.25 against a local 0.20 on a 1000-unit
        // track gives 50 ahead. Without a local centre line the tag is not moved, but the list
        // below still updates.
        const float fraction = carState.raceProgress - std::floor(carState.raceProgress);
        _versus->UpdateTagPos(carState.clientId, carState.rank, (fraction - centre->Percentage()) * centre->TrackLength());
    }
    _versus->UpdatePosList(carState.clientId, carState.rank, carState.flagId, carState.name, carState.clientId == localClientId);
    _versus->UpdateTakeFlag(carState.rank, carState.finished);
}

}  // namespace torvane
