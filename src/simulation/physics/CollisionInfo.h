#pragma once

#include <cstdint>

#include "platform/engine/core/Event.h"
#include "simulation/EngineTypes.h"
#include "simulation/physics/CollisionObject.h"
#include "simulation/physics/ICollisionEntity.h"

namespace torvane {

// One contact as the solvers and the event listeners see it. A static contact fills only
// the hit point and normal.
struct CollisionInfo {
    std::int32_t CollisionFlag = 0;       // car-to-car: the OR of the two BitIds; static: 0
    Vector3 HitPoint;                     // world contact point
    Vector3 HitNormal;                    // unit; car-to-car: the way car B leaves car A
    float HitDistance = 0.0f;             // m, penetration depth along HitNormal
    ICollisionEntity* entityA = nullptr;  // the car whose query found the contact
    ICollisionEntity* entityB = nullptr;
    CollisionObject colA;
    CollisionObject colB;
};

// Raised by the solvers for each contact they resolve.
using CollisionEvent = platform::engine::Event<CollisionInfo>;

}  // namespace torvane
