#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/math/Vector3.h"

namespace torvane {

// Art placed along one track segment: which art object, where in the segment's local space,
// how often it repeats along local +z and how much random scatter each repetition gets.
struct ArtSlot {
    using Vector3 = platform::engine::Vector3;

    std::string name = "default";
    Vector3 position;
    // Euler angles, degrees.
    Vector3 rotation;
    Vector3 scale = Vector3::One();
    // 0 or less places none.
    std::int32_t repeat = 1;
    // Spacing along local +z, multiplied by scale.z.
    float interval = 0.0f;
    // Not read: the renderer looks every slot up in its own kit.
    std::int32_t kit = 0;
    std::int32_t art = 0;
    // Half-ranges of the scatter per axis.
    Vector3 randomPosition;
    Vector3 randomRotation;
    // Only x is read: one scatter value added to all three scale components.
    Vector3 randomScale;

    ArtSlot() = default;
    ArtSlot(std::int32_t newKit, std::int32_t newArt, Vector3 newPosition, Vector3 newRotation, Vector3 newScale)
        : position(newPosition), rotation(newRotation), scale(newScale), kit(newKit), art(newArt) {}
};

}  // namespace torvane
