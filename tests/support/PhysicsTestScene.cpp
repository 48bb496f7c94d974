/*
 * Builds test colliders from code or from JSON. A road goes from RoadStrip through StationAt,
 * which gives points on the centre line, and AddStrip, which joins them into triangles, to one
 * mesh per chunk for the surface and one for each wall. JSON goes through Load to FromJson, which
 * reads the whole list into deferred builds and runs them only when every entry has passed. The
 * same AddBox and AddRoad serve both ways in.
 */
#include "support/PhysicsTestScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

using platform::engine::BoxCollider;
using platform::engine::MeshCollider;
using platform::engine::PhysicsScene;
using platform::engine::TriangleMesh;

namespace {

// The centre line of a strip: position and heading (radians) at a distance along it.
struct Station {
    // The right vector is horizontal and of unit length, so lateral offsets along it are true
    // distances.
    Vector3 point;
    Vector3 right;
};

// The heading grows evenly with distance, and the offset is the integral of its sine and cosine. A
// strip of length 100 bending 90 degrees from heading 0 has a radius of about 63.7, so it ends at
// (63.7, 0, 63.7) from its start, heading along +X with right at -Z.
Station StationAt(const RoadStrip& road, float distance) {
    const float heading0 = road.headingDegrees * MathHelpers::Deg2Rad;
    const float curvature = road.length > 0.0f ? road.bendDegrees * MathHelpers::Deg2Rad / road.length : 0.0f;
    const float heading = heading0 + curvature * distance;
    Vector3 offset;
    // The arc formula divides by the curvature, so a nearly straight strip takes the straight-line
    // form.
    if (std::fabs(curvature) < 1e-6f) {
        offset = Vector3(std::sin(heading0), 0.0f, std::cos(heading0)) * distance;
    } else {
        offset = Vector3((std::cos(heading0) - std::cos(heading)) / curvature, 0.0f, (std::sin(heading) - std::sin(heading0)) / curvature);
    }
    return {road.position + offset, Vector3(std::cos(heading), 0.0f, -std::sin(heading))};
}

// Appends the quad strip between two lateral offsets, front face toward `up` of the strip
// when the left offset is smaller; `lift` raises the second edge (walls).
void AddStrip(TriangleMesh& mesh, const RoadStrip& road, int segments, int firstSegment, int endSegment, float fromOffset, float toOffset,
              float fromHeight, float toHeight, Vector2 uv) {
    // Indices start after the vertices already there, which lets several lanes share one mesh.
    const int first = static_cast<int>(mesh.vertices.size());
    for (int k = firstSegment; k <= endSegment; ++k) {
        // Stations are counted along the whole road, not the chunk, so the last edge of one chunk
        // falls exactly on the first edge of the next.
        const Station station = StationAt(road, road.length * static_cast<float>(k) / static_cast<float>(segments));
        mesh.vertices.push_back(station.point + station.right * fromOffset + Vector3(0.0f, fromHeight, 0.0f));
        mesh.vertices.push_back(station.point + station.right * toOffset + Vector3(0.0f, toHeight, 0.0f));
        // Both edges carry the same coordinate, so it stays constant across the lane. Neighbouring
        // lanes have their own vertices, and their codes do not blend at the border.
        mesh.uvs.push_back(uv);
        mesh.uvs.push_back(uv);
    }
    // Vertices alternate between the from edge (a) and the to edge (b). The first quad of an empty
    // mesh becomes triangles 0, 2, 3 and 0, 3, 1, and swapping the two edges turns the face round.
    for (int k = 0; k < endSegment - firstSegment; ++k) {
        const int a0 = first + 2 * k;
        const int b0 = a0 + 1;
        const int a1 = a0 + 2;
        const int b1 = a0 + 3;
        mesh.triangles.insert(mesh.triangles.end(), {a0, a1, b1, a0, b1, b0});
    }
}

bool ReadVector(const nlohmann::json& json, const char* name, Vector3& out, std::string& error) {
    const auto member = json.find(name);
    // A missing member is no error: the caller's value stands as the default.
    if (member == json.end()) return true;
    if (!member->is_array() || member->size() != 3 ||
        !std::all_of(member->begin(), member->end(), [](const nlohmann::json& v) { return v.is_number(); })) {
        error = std::string("\"") + name + "\" must be three numbers";
        return false;
    }
    out = {(*member)[0].get<float>(), (*member)[1].get<float>(), (*member)[2].get<float>()};
    return true;
}

template <typename T>
bool ReadValue(const nlohmann::json& json, const char* name, T& out, std::string& error) {
    const auto member = json.find(name);
    if (member == json.end()) return true;
    // A member of the wrong type throws inside the JSON library; here it becomes an error text, so
    // callers have only one kind of failure to handle.
    try {
        out = member->get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        error = std::string("\"") + name + "\" has the wrong type";
        return false;
    }
}

}  // namespace

BoxCollider& PhysicsTestScene::AddBox(PhysicsScene& scene, Vector3 position, Vector3 eulerDegrees, Vector3 size, std::string tag, int layer,
                                      bool isTrigger) {
    // The shape is centred on its own origin, so the position given to the pose is the middle of
    // the box.
    BoxCollider& box = scene.CreateBox(Vector3::Zero(), size);
    box.SetTag(std::move(tag));
    box.SetLayer(layer);
    box.SetTrigger(isTrigger);
    box.SetPose(position, Quaternion::Euler(eulerDegrees));
    return box;
}

std::vector<MeshCollider*> PhysicsTestScene::AddRoad(PhysicsScene& scene, const RoadStrip& road, int layer) {
    std::vector<MeshCollider*> result;
    // Rounded up, so segments are never longer than asked for as long as that length is at least
    // 0.01: length 101 at 2 gives 51 segments of about 1.98. The lower bound also prevents a
    // division by zero.
    const int segments = std::max(1, static_cast<int>(std::ceil(road.length / std::max(road.segmentLength, 0.01f))));
    const int lanes = std::max(1, static_cast<int>(road.laneSurfaces.size()));
    const float laneWidth = road.width / static_cast<float>(lanes);
    // Chunks are whole numbers of segments. A chunk length of 25 with segments of 2 gives 12.5,
    // rounded to 13, so 50 segments are cut into 13, 13, 13 and 11.
    const int chunkSegments = road.chunkLength > 0.0f
                                  ? std::max(1, static_cast<int>(std::lround(road.chunkLength / std::max(road.segmentLength, 0.01f))))
                                  : segments;
    const auto add = [&](TriangleMesh mesh, const std::string& tag) {
        // A mesh for which the scene returns no collider is left out of the result, which shifts
        // the entries after it.
        if (MeshCollider* collider = scene.CreateMesh(std::move(mesh))) {
            collider->SetTag(tag);
            collider->SetLayer(layer);
            result.push_back(collider);
        }
    };
    for (int begin = 0; begin < segments; begin += chunkSegments) {
        const int end = std::min(segments, begin + chunkSegments);
        TriangleMesh surface;
        for (int lane = 0; lane < lanes; ++lane) {
            const int code = road.laneSurfaces.empty() ? 0 : road.laneSurfaces[static_cast<size_t>(lane)];
            // Code 2 gives (0, 1) and code 3 gives (1, 1). Higher bits are ignored.
            const Vector2 uv((code & 1) ? 1.0f : 0.0f, (code & 2) ? 1.0f : 0.0f);
            // Lanes run from left to right: a width of 12 with three lanes puts their left edges
            // at -6, -2 and 2.
            const float left = -road.width * 0.5f + laneWidth * static_cast<float>(lane);
            AddStrip(surface, road, segments, begin, end, left, left + laneWidth, 0.0f, 0.0f, uv);
        }
        add(std::move(surface), road.tag);
        if (road.wallHeight > 0.0f) {
            const float half = road.width * 0.5f;
            // A strip whose far edge is raised faces the road when it runs from the road outward
            // on the left and inward on the right.
            TriangleMesh leftWall;
            // Both edges share one lateral offset and differ only in height. The left wall goes
            // from top to bottom and the right one from bottom to top, which turns their faces
            // toward each other.
            AddStrip(leftWall, road, segments, begin, end, -half, -half, road.wallHeight, 0.0f, Vector2::Zero());
            add(std::move(leftWall), "Wall");
            TriangleMesh rightWall;
            AddStrip(rightWall, road, segments, begin, end, half, half, 0.0f, road.wallHeight, Vector2::Zero());
            add(std::move(rightWall), "Wall");
        }
    }
    return result;
}

bool PhysicsTestScene::FromJson(const nlohmann::json& json, PhysicsScene& scene, int layer, std::string& error) {
    const auto colliders = json.find("colliders");
    // Looking up a member in JSON that is not an object finds nothing, so the lookup above may
    // come before this check.
    if (!json.is_object() || colliders == json.end() || !colliders->is_array()) {
        error = "\"colliders\" must be a list";
        return false;
    }
    // Nothing touches the scene while entries are being read, so a bad last entry leaves no
    // earlier colliders behind.
    std::vector<std::function<void()>> builds;
    for (const auto& entry : *colliders) {
        std::string kind;
        // An entry without a kind keeps the empty string and ends in the unknown kind error below.
        if (!entry.is_object() || !ReadValue(entry, "kind", kind, error)) return false;
        if (kind == "box") {
            Vector3 position, rotation, size = Vector3::One();
            std::string tag = "Untagged";
            bool trigger = false;
            if (!ReadVector(entry, "position", position, error) || !ReadVector(entry, "rotation", rotation, error) ||
                !ReadVector(entry, "size", size, error) || !ReadValue(entry, "tag", tag, error) ||
                !ReadValue(entry, "trigger", trigger, error)) {
                return false;
            }
            // Values are captured by copy because the locals end with this pass of the loop. The
            // scene is captured by reference, as the builds run before this function returns.
            builds.push_back([=, &scene] { AddBox(scene, position, rotation, size, tag, layer, trigger); });
        } else if (kind == "road") {
            RoadStrip road;
            if (!ReadVector(entry, "position", road.position, error) || !ReadValue(entry, "headingDegrees", road.headingDegrees, error) ||
                !ReadValue(entry, "length", road.length, error) || !ReadValue(entry, "width", road.width, error) ||
                !ReadValue(entry, "segmentLength", road.segmentLength, error) ||
                !ReadValue(entry, "chunkLength", road.chunkLength, error) || !ReadValue(entry, "bendDegrees", road.bendDegrees, error) ||
                !ReadValue(entry, "laneSurfaces", road.laneSurfaces, error) || !ReadValue(entry, "wallHeight", road.wallHeight, error) ||
                !ReadValue(entry, "tag", road.tag, error)) {
                return false;
            }
            // AddRoad would clamp a bad segment length silently; a scene file gets an error
            // instead.
            if (!(road.length > 0.0f) || !(road.width > 0.0f) || !(road.segmentLength > 0.0f)) {
                error = "a road needs a positive length, width and segment length";
                return false;
            }
            builds.push_back([=, &scene] { AddRoad(scene, road, layer); });
        } else {
            error = "unknown collider kind \"" + kind + "\"";
            return false;
        }
    }
    // Colliders are created in the order of the list.
    for (const auto& build : builds) build();
    return true;
}

bool PhysicsTestScene::Load(std::string_view resourcePath, PhysicsScene& scene, int layer) {
    const auto json = platform::engine::Resources::LoadJson(resourcePath);
    if (!json) {
        Logger::LogError("[PhysicsTestScene] The scene {0} could not be read.", resourcePath);
        return false;
    }
    // FromJson only fills in the reason; logging it together with the path is done here.
    std::string error;
    if (!FromJson(*json, scene, layer, error)) {
        Logger::LogError("[PhysicsTestScene] The scene {0} is unusable: {1}.", resourcePath, error);
        return false;
    }
    return true;
}

}  // namespace torvane
