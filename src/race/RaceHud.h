#pragma once

#include <cstdint>
#include <memory>

#include "driving/input/IHudInputController.h"
#include "foundation/containers/ClientIdMap.h"
#include "race/IRaceScreens.h"
#include "race/hud/IHudCommonController.h"
#include "race/hud/IHudVersusController.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

class ICar;

// The race's three HUD controllers and what the race shows on them each frame. They are the
// do-nothing controllers until a state's HUD is taken, and again once cleaned, so that every
// HUD call is harmless on the server, before the HUD exists and after the local finish.
class RaceHud {
public:
    using Cars = ClientIdMap<ICar*>;

    RaceHud() { Clean(); }

    void Clean();
    // Takes the controllers a state offers; the current ones stay where it has none.
    void Take(const IRaceScreens::HudControllers& hud);

    const std::shared_ptr<IHudCommonController>& Common() const { return _common; }
    const std::shared_ptr<IHudVersusController>& Versus() const { return _versus; }
    const std::shared_ptr<IHudInputController>& Input() const { return _input; }

    // The local car's lap timer, speed and position, and every car's dot on the minimap
    // (the other cars numbered in map order).
    void ShowLocalCar(const ICar& local, const RaceCarState& record, std::int16_t localClientId, const Cars& cars) const;
    // A ranked car's tag (its distance to the local car along the lap) and its row of the
    // position list; local may be null.
    void ShowRankedCar(const RaceCarState& carState, const ICar* local, std::int16_t localClientId) const;

private:
    std::shared_ptr<IHudCommonController> _common;
    std::shared_ptr<IHudVersusController> _versus;
    std::shared_ptr<IHudInputController> _input;
};

}  // namespace torvane
