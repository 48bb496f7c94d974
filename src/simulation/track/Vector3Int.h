#pragma once

#include "platform/engine/math/Vector3.h"

namespace torvane {

// A position authored in whole metres.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr platform::engine::Vector3 ToVector3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }

    friend constexpr bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

}  // namespace torvane
