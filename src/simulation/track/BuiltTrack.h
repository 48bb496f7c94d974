#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/TriangleMesh.h"
#include "simulation/track/ColliderEventTrigger.h"
#include "simulation/track/Track.h"
#include "simulation/track/TrackController.h"
#include "simulation/track/TrackDefinition.h"
#include "simulation/track/TrackPose.h"
#include "simulation/track/TrackRenderer.h"

namespace torvane {

// One cross-section of the swept road.
struct TrackSection {
    platform::engine::Vector3 centre;
    // Unit direction of the cross-section's local +x (tilted with the road).
    platform::engine::Vector3 lateral;
    // Unit surface normal.
    platform::engine::Vector3 up;
    // Unit direction of travel.
    platform::engine::Vector3 forward;
    float halfWidth = 0.0f;
    // Metres from the first section along the centre.
    float distance = 0.0f;
    // False for the run-off past the finish, which no race line covers.
    bool onRaceLine = true;

    platform::engine::Vector3 Across(float metres) const { return centre + lateral * metres; }
};

// A triangle mesh collider of the track, with the render normals of its vertices.
struct TrackColliderData {
    std::string name;
    std::string tag;
    platform::engine::TriangleMesh mesh;
    std::vector<platform::engine::Vector3> normals;
};

// A box trigger volume with the component that turns its reports into events.
struct TrackTriggerVolume {
    std::string name;
    platform::engine::Vector3 center;
    platform::engine::Quaternion rotation;
    platform::engine::Vector3 halfExtents;
    std::shared_ptr<ColliderEventTrigger> trigger;
};

// Where the start gantry's lamps hang.
struct StartLightsLayout {
    std::vector<TrackPose> redLights;
    TrackPose greenLight;
};

// Everything built from one track data file: the race data, the colliders as plain arrays,
// triggers, start lights and the art of the segments.
struct BuiltTrack {
    // Texture coordinates of the ground that mark its surface kind: a coordinate counts as set
    // above 0.5 up to 1. The kerb's 0.75 stays inside that range however a hit point blends
    // the corners; an exact 1 can come back a rounding error above 1 and read as unset.
    static constexpr platform::engine::Vector2 kTarmacUv{0.0f, 0.0f};
    static constexpr platform::engine::Vector2 kKerbUv{0.75f, 0.0f};
    static constexpr int kTarmacSurface = 0;
    static constexpr int kKerbSurface = 1;
    static constexpr const char* kWallTag = "Wall";
    static constexpr const char* kRoadTag = "Road";

    TrackDefinition definition;
    TrackController controller;
    std::vector<TrackSection> sections;
    // The road with its kerbs first, then the walls.
    std::vector<TrackColliderData> colliders;
    std::vector<TrackTriggerVolume> triggers;
    StartLightsLayout startLights;
    std::unique_ptr<Track> track;
    std::unique_ptr<TrackRenderer> renderer;
    // Authoring faults found while building; each was also logged.
    std::vector<std::string> warnings;

    const TrackColliderData& Road() const { return colliders.front(); }
};

}  // namespace torvane
