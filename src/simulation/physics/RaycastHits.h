#pragma once

#include <span>

#include "foundation/text/Utils.h"
#include "platform/engine/physics/RaycastHit.h"

namespace torvane {

// The index of the nearest of the first count hits of a query; the first of equal distances
// wins; 0 when count is 0.
inline int ClosestHitIndex(std::span<const platform::engine::RaycastHit> hits, int count) {
    return Utils::GetClosestRaycastHitIndex(hits, count);
}

}  // namespace torvane
