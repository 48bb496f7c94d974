/*
 * Builds a fly path object from a JSON document. Load fetches the document by name and Build
 * checks it in full, collecting the values, before it creates any object, so a refused document
 * leaves nothing behind in the scene. Build then adds the nodes in document order and leaves the
 * sampling to the path's own GeneratePath.
 */
#include "presentation/flypath/FlyPathAsset.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/services/Resources.h"
#include "presentation/flypath/FlyPath.h"
#include "presentation/flypath/PathNode.h"

namespace torvane {

using nlohmann::json;
using platform::engine::Entity;
using platform::engine::Quaternion;
using platform::engine::Vector3;

namespace {

// A missing key gives the fallback, while a key with a wrong value gives nullopt, so a mistyped
// entry is refused rather than replaced by the default. The finite test runs on the float, since a
// valid JSON number such as 1e300 is too large for one.
std::optional<float> Number(const json& object, const char* key, float fallback) {
    if (!object.contains(key)) return fallback;
    const json& value = object.at(key);
    if (!value.is_number()) return std::nullopt;
    const float number = value.get<float>();
    return std::isfinite(number) ? std::optional<float>(number) : std::nullopt;
}

// A missing key means zero; a list that is present must hold exactly three finite numbers.
std::optional<Vector3> Triple(const json& object, const char* key) {
    if (!object.contains(key)) return Vector3::Zero();
    const json& value = object.at(key);
    if (!value.is_array() || value.size() != 3) return std::nullopt;
    float parts[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return std::nullopt;
        parts[i] = value[i].get<float>();
        if (!std::isfinite(parts[i])) return std::nullopt;
    }
    return Vector3(parts[0], parts[1], parts[2]);
}

}  // namespace

FlyPath* FlyPathAsset::Load(std::string_view name, platform::engine::Transform* parent, std::string& error) {
    const std::string path = "FlyPaths/" + std::string(name) + ".json";
    const auto document = platform::engine::Resources::LoadJson(path);
    if (!document) {
        error = "no fly path " + path;
        return nullptr;
    }
    return Build(*document, std::string(name), parent, error);
}

FlyPath* FlyPathAsset::Build(const json& document, std::string name, platform::engine::Transform* parent, std::string& error) {
    const auto refuse = [&](const std::string& why) -> FlyPath* {
        error = "fly path " + name + ": " + why;
        return nullptr;
    };
    if (!document.is_object()) return refuse("not an object");
    // The fallbacks repeat the member defaults of FlyPath, so change both together.
    const auto speed = Number(document, "moveSpeed", 2.0f);
    const auto moveAcceleration = Number(document, "moveAcceleration", 5.0f);
    const auto lookAcceleration = Number(document, "lookAcceleration", 3.0f);
    const auto count = Number(document, "count", 7.0f);
    if (!speed || !moveAcceleration || !lookAcceleration || !count) return refuse("a tuning value is not a finite number");
    // Bounds the samples per segment, at most 65 with the closing one, and keeps the integer cast
    // below in range.
    if (*count < 0.0f || *count > 64.0f) return refuse("count must lie in 0..64");
    bool moveOnStart = true;
    bool startAtPosition = true;
    // Pairs each key with the variable it fills, so a missing key leaves that flag true.
    for (const auto& [key, flag] : {std::pair{"moveOnStart", &moveOnStart}, std::pair{"startAtPosition", &startAtPosition}}) {
        if (!document.contains(key)) continue;
        if (!document.at(key).is_boolean()) return refuse(std::string(key) + " is not true or false");
        *flag = document.at(key).get<bool>();
    }
    if (!document.contains("nodes") || !document.at("nodes").is_array()) return refuse("no node list");
    const json& nodes = document.at("nodes");
    if (nodes.size() < 2) return refuse("a path needs at least two nodes");
    struct NodeValues {
        Vector3 position;
        Vector3 euler;
        float speed;
        float wait;
    };
    std::vector<NodeValues> values;
    for (const json& node : nodes) {
        if (!node.is_object()) return refuse("a node is not an object");
        const auto position = Triple(node, "position");
        const auto euler = Triple(node, "rotation");
        const auto multiplier = Number(node, "speedMultiplier", 1.0f);
        const auto wait = Number(node, "waitTime", 0.0f);
        // values.size() is the zero-based index of the current node, as the earlier ones have all
        // been stored.
        if (!position || !euler || !multiplier || !wait) return refuse("node " + std::to_string(values.size()) + " has a bad value");
        values.push_back({*position, *euler, *multiplier, *wait});
    }
    // refuse reads name by reference, so no refusal may follow this move.
    Entity* object = Entity::Create(std::move(name));
    if (parent != nullptr) object->transform()->SetParent(parent, false);
    auto* path = object->AddComponent<FlyPath>();
    path->SetSpeed(*speed);
    path->_moveAcceleration = *moveAcceleration;
    path->_lookAcceleration = *lookAcceleration;
    // The cast drops any fraction, so 7.9 becomes 7.
    path->_count = static_cast<std::int32_t>(*count);
    path->_moveOnStart = moveOnStart;
    path->_startAtPosition = startAtPosition;
    for (const NodeValues& node : values) {
        // AddLast gives the node a place and speed derived from its neighbours; the lines below
        // replace them with the document's values, local to the path's object.
        PathNode* added = path->AddLast();
        added->transform()->SetLocalPosition(node.position);
        added->transform()->SetLocalRotation(Quaternion::Euler(node.euler));
        added->SetSpeedMultiplier(node.speed);
        added->SetWaitTime(node.wait);
    }
    return path;
}

}  // namespace torvane
