#pragma once

#include <cstdint>
#include <span>

#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class Collision {
public:
    // Where a car's box touches `target`: the box is swept from one metre back against the
    // penetration along colisionDir, and the point of the last hit on target is taken; no such
    // hit, or a hit reported at the zero point (target overlapped at the start), gives
    // boxCenter. hits is the caller's buffer; its length bounds the hits seen.
    static Vector3 GetContactPoint(platform::engine::PhysicsScene& scene, Vector3 boxCenter, Vector3 boxSize, Quaternion boxRotation,
                                   const platform::engine::Collider& target, std::uint32_t layerMask, float maxDistance,
                                   std::span<platform::engine::RaycastHit> hits, Vector3 penetration, Vector3 colisionDir);
};

}  // namespace torvane
