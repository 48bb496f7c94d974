#pragma once

#include <span>

#include "platform/engine/physics/RaycastHit.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// The index of the nearest of the first count hits; the first of equal distances wins; 0 when
// count is 0 or no distance is below infinity.
inline int ClosestHitIndex(std::span<const platform::engine::RaycastHit> hits, int count) {
    int best = 0;
    float bestDistance = Mathf::Infinity;
    for (int i = 0; i < count && i < static_cast<int>(hits.size()); ++i) {
        if (hits[static_cast<size_t>(i)].distance < bestDistance) {
            bestDistance = hits[static_cast<size_t>(i)].distance;
            best = i;
        }
    }
    return best;
}

}  // namespace torvane
