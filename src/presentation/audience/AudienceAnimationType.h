#pragma once

#include <cstdint>

namespace torvane {

// The index of a clip in an animation sheet.
enum class AudienceAnimationType : std::int32_t {
    None = -1,
    Idle = 0,
    Idle2 = 1,
    ClappingSit = 2,
    ClappingStand = 3,
    Leaning = 4,
    Watching = 5,
    Walking = 6,
    WalkingPhone = 7,
};

}  // namespace torvane
