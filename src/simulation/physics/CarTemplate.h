#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "simulation/EngineTypes.h"

namespace torvane {

// The physical layout of a car object: its box collider and its four wheels with their
// suspension tuning, all in the car object's space. Read from data/CarTemplates/.
struct CarTemplate {
    struct Wheel {
        Vector3 position;
        // Unset values keep the suspension's own initial values.
        float springMaxLength = 0.4f;
        float springStrengh = 50000.0f;
        float damperStrengh = 100000.0f;
    };

    Vector3 colliderCenter;
    Vector3 colliderSize;
    Wheel rearRight;
    Wheel rearLeft;
    Wheel frontRight;
    Wheel frontLeft;

    // The template at a resource path ("CarTemplates/RaceCar.json"); none, with the reason
    // logged, when the file is missing or its content is unusable.
    static std::optional<CarTemplate> Load(std::string_view resourcePath);
    // The template in a JSON document; none with the reason in error.
    static std::optional<CarTemplate> FromJson(const nlohmann::json& json, std::string& error);
};

}  // namespace torvane
