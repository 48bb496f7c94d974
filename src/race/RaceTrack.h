#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/track/TrackPhysics.h"

namespace torvane {

class TrackController;
class TrackData;

// A track put in place for one race: its controller instantiated from the track record's
// template under the race's object, on the track layer, with its colliders in the race's
// physics scene.
struct RaceTrack {
    TrackController* Controller = nullptr;
    std::unique_ptr<TrackPhysics> Physics;

    // None, with the reason in error, when the template is missing or the track unusable
    // (no race line, no spawn slot).
    static std::optional<RaceTrack> Load(const TrackData& track, platform::engine::Transform* parent, platform::engine::PhysicsScene& scene,
                                         const ILayerAssigner& layers, std::string& error);
};

}  // namespace torvane
