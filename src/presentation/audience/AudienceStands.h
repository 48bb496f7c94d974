#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Color.h"

namespace torvane {

struct BuiltTrack;
class AudienceManager;

// The stands beside a track, from data ("Audience/<scene name>.json"): each stand sits at a
// distance along the road on one side, faces the road, and holds a grid of seats of which a
// share is occupied by people drawn by the stand's one crowd renderer.
class AudienceStands {
public:
    struct Stand {
        float distance = 0.0f;
        // +1 on the road's lateral side, -1 on the other.
        float side = 1.0f;
        // Metres from the road's edge to the front row.
        float gap = 4.0f;
        int rows = 4;
        int perRow = 20;
        float rowHeight = 0.6f;
        float rowDepth = 0.9f;
        float seatWidth = 0.6f;
        float occupancy = 0.8f;
        platform::engine::Color seatColor = platform::engine::Color::White();
    };

    // The stands of a document; false with `error` set on one that is not a valid list.
    static bool Read(const nlohmann::json& document, std::vector<Stand>& stands, std::string& error);
    // The stands as objects under `parent`, one crowd manager each.
    static std::vector<AudienceManager*> Build(const BuiltTrack& track, const std::vector<Stand>& stands,
                                               platform::engine::Transform* parent);
    // Reads and builds the scene's stands, when it has any; a broken file is logged and skipped.
    static std::vector<AudienceManager*> Load(std::string_view sceneName, const BuiltTrack& track, platform::engine::Transform* parent);
};

}  // namespace torvane
