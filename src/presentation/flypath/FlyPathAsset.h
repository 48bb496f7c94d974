#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Transform.h"

namespace torvane {

class FlyPath;

// Fly paths authored as data ("FlyPaths/<name>.json"): the path's tuning and its nodes, each a
// local position, Euler angles in degrees, a speed multiplier and a wait in seconds. A path
// with fewer than two nodes, or with a value that is not a finite number, is refused.
class FlyPathAsset {
public:
    // A new object under `parent` carrying the path and its nodes; null with `error` set.
    static FlyPath* Load(std::string_view name, platform::engine::Transform* parent, std::string& error);
    static FlyPath* Build(const nlohmann::json& document, std::string name, platform::engine::Transform* parent, std::string& error);
};

}  // namespace torvane
