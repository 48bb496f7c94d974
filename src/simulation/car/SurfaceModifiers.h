#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "config/cars/CarData.h"
#include "config/game/PhysicsStatsFactor.h"
#include "foundation/core/UniqueId.h"
#include "simulation/physics/PhysicsModifierData.h"

namespace torvane {

// The multiplier sets a grounded car gets from the surface under its rear wheels: the track's
// own sets for the surface, or the car's overrides for that kind of surface.
class SurfaceModifiers {
public:
    // (slowdown, grip), applied in that order; valid until the next Get.
    using Pair = std::pair<const PhysicsStatsFactor*, const PhysicsStatsFactor*>;

    // The track's surfaces, indexed by surface id.
    void SetSurfaces(std::vector<std::shared_ptr<const PhysicsModifierData>> surfaces) { _surfaceData = std::move(surfaces); }
    // The car's overrides, keyed by surface id; of two overrides for one surface the first is
    // used.
    void SetCarMultipliers(const std::vector<CarData::SurfaceMultiplier>& multipliers);

    // The sets of surface id index; all ones for an id the track does not have. A car faster
    // than the surface allows (forwardSpeed / topSpeed above the product of the two top-speed
    // factors) gets thirty times the air drag instead of the slowdown's.
    Pair Get(int index, float forwardSpeed, float topSpeed);

private:
    const CarData::SurfaceMultiplier* GetSurfaceMultiplier(const PhysicsModifierData& surface) const;

    std::vector<std::shared_ptr<const PhysicsModifierData>> _surfaceData;
    std::map<UniqueId, CarData::SurfaceMultiplier> _surfaceMultipliers;
    PhysicsStatsFactor _uSlowdownStatsFactor;
    const PhysicsStatsFactor _emptyStatsFactor{};
};

}  // namespace torvane
