#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "simulation/track/TrackDefinition.h"

namespace torvane {

struct TrackDocumentLimits {
    static constexpr float kMinSampleSpacing = 0.5f;
    static constexpr std::size_t kMaxSegments = 4096;
    static constexpr int kMaxArtRepeat = 4096;
};

// Reads a track data file. Authored data is outside input: a malformed file gives an error
// text naming the member at fault, never an exception.
class TrackDocument {
public:
    struct Result {
        std::optional<TrackDefinition> definition;
        std::string error;

        explicit operator bool() const { return definition.has_value(); }
    };

    static Result Parse(const nlohmann::json& json);
    static Result ParseText(std::string_view text);
};

}  // namespace torvane
