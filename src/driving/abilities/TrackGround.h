#pragma once

#include <optional>

#include "platform/engine/physics/RaycastHit.h"
#include "simulation/EngineTypes.h"

namespace torvane::platform::engine {
class PhysicsScene;
}

namespace torvane {

class ILayerAssigner;

// The match's track surface below a point: a ray from 1 m above it straight down, up to 25 m,
// against the track layer only, triggers ignored. None without a scene or a hit.
class TrackGround {
public:
    static constexpr float RayLift = 1.0f;     // metres
    static constexpr float RayLength = 25.0f;  // metres

    static std::optional<platform::engine::RaycastHit> Below(platform::engine::PhysicsScene* scene, const ILayerAssigner* layers,
                                                             Vector3 position);
};

}  // namespace torvane
