#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// A strip of road as a triangle mesh, along an arc of constant curvature from `position`,
// heading `headingDegrees` about world up (0 drives along +Z). The road is split across into
// lanes; every vertex of a lane carries the texture coordinate of the lane's surface code
// (u = bit 0, v = bit 1), so a wheel on lane i reads surface laneSurfaces[i]. Walls, when
// wallHeight is above 0, are vertical mesh strips along both edges facing the road.
struct RoadStrip {
    Vector3 position;
    float headingDegrees = 0.0f;
    float length = 100.0f;
    float width = 12.0f;
    float segmentLength = 2.0f;
    // Track pieces: the strip is cut into mesh colliders of about this length; 0 keeps it whole.
    float chunkLength = 0.0f;
    float bendDegrees = 0.0f;  // total turn over the length; positive turns right
    std::vector<int> laneSurfaces{0};
    float wallHeight = 0.0f;
    std::string tag = "Road";
};

// The physics test scenes: flat ground, slopes, ramps, walls and roads, built in code or read
// from data/test_scenes/. Every collider goes on one layer, the track's.
class PhysicsTestScene {
public:
    static platform::engine::BoxCollider& AddBox(platform::engine::PhysicsScene& scene, Vector3 position, Vector3 eulerDegrees,
                                                 Vector3 size, std::string tag, int layer, bool isTrigger = false);
    // Per chunk: the road mesh, then the left and right wall meshes when there are walls.
    static std::vector<platform::engine::MeshCollider*> AddRoad(platform::engine::PhysicsScene& scene, const RoadStrip& road, int layer);

    // {"colliders": [{"kind": "box", "position": [..], "rotation": [..], "size": [..], "tag": "..",
    //   "trigger": false}, {"kind": "road", ...RoadStrip members...}]}. False, with the reason
    // logged, when the file is missing or malformed; nothing is added then.
    static bool Load(std::string_view resourcePath, platform::engine::PhysicsScene& scene, int layer);
    static bool FromJson(const nlohmann::json& json, platform::engine::PhysicsScene& scene, int layer, std::string& error);
};

}  // namespace torvane
