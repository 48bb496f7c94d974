#pragma once

#include <cstdint>

namespace torvane {

// The race's gameplay cameras: the top-down camera and the high and low chase cameras.
enum class GameplayCameraType : std::int32_t { Fixed = 0, BehindHigh = 1, BehindLow = 2 };

struct GameplayCameraTypeExtensions {
    static constexpr bool IsFromTop(GameplayCameraType type) { return type == GameplayCameraType::Fixed; }
};

}  // namespace torvane
