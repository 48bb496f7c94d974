#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/TriangleMesh.h"
#include "simulation/physics/PhysicsModifierData.h"
#include "simulation/track/TrackDefinition.h"
#include "simulation/track/TrackPoint.h"
#include "simulation/track/TrackPose.h"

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

// A box trigger volume and the events it raises for cars.
struct TrackTriggerVolume {
    std::string name;
    platform::engine::Vector3 center;
    platform::engine::Quaternion rotation;
    platform::engine::Vector3 halfExtents;
    bool enter = true;
    bool stay = false;
    bool exit = false;
    bool active = true;
    std::vector<std::string> tags;
};

// Where the start gantry's lamps hang.
struct StartLightsLayout {
    std::vector<TrackPose> redLights;
    TrackPose greenLight;
};

// What a race reads of a track: the two race lines, the lap rules, the grid and the preview.
struct TrackRaceData {
    using Points = std::vector<TrackPoint>;

    std::shared_ptr<const Points> centerPathTrackPoints = std::make_shared<const Points>();
    std::shared_ptr<const Points> idealPathTrackPoints = std::make_shared<const Points>();
    std::vector<platform::engine::Vector3> centerPathVectors;
    std::vector<platform::engine::Vector3> idealPathVectors;
    // Metres of the centre line that are driven: the whole loop on a circuit, start to finish
    // on a point-to-point track.
    float trackLength = 0.0f;
    bool countLaps = true;
    bool isCircuit = true;
    std::vector<TrackPose> spawnSlots;
    std::vector<TrackPose> previewPath;
};

// Everything built from one track data file, in the track's own space: the race data, the
// colliders as plain arrays, trigger volumes, start lights and surfaces. Immutable once built,
// so one build serves every race on the track.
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
    TrackRaceData race;
    std::vector<TrackSection> sections;
    // The road with its kerbs first, then the walls.
    std::vector<TrackColliderData> colliders;
    // The restart volume below the track first, then the authored triggers.
    std::vector<TrackTriggerVolume> triggers;
    StartLightsLayout startLights;
    // Indexed by surface code.
    std::vector<std::shared_ptr<const PhysicsModifierData>> surfaces;
    // Authoring faults found while building; each was also logged.
    std::vector<std::string> warnings;

    const TrackColliderData& Road() const { return colliders.front(); }
};

}  // namespace torvane
