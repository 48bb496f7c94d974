#pragma once

#include "simulation/physics/CollisionResolution.h"

namespace torvane {

// A collidable car: it accumulates the car-to-car results of one physics step.
class ICollisionEntity {
public:
    virtual ~ICollisionEntity() = default;
    virtual void AggregateCollisionResponse(const CollisionResolution& resolution) = 0;
    virtual CollisionResolution GetCollisionResolution() const = 0;
    virtual void ResetCollisionResolution() = 0;
};

}  // namespace torvane
