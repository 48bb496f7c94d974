/*
 * Puts a transform back to its neutral local values and finds the nearest hit in a raycast buffer.
 * The two functions share no state.
 */
#include <limits>
#include <stdexcept>

#include "foundation/text/Utils.h"

namespace torvane {

void Utils::ResetLocal(platform::engine::Transform& transform) {
    transform.SetLocalPosition(platform::engine::Vector3::Zero());
    transform.SetLocalRotation(platform::engine::Quaternion::Identity());
    transform.SetLocalScale(platform::engine::Vector3::One());
}

int Utils::GetClosestRaycastHitIndex(std::span<const platform::engine::RaycastHit> hits, int count) {
    if (count > static_cast<int>(hits.size())) throw std::out_of_range("The hit count is larger than the hit buffer.");
    int closest = 0;
    float smallest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) {
        // The strict comparison keeps the earlier of equal distances and passes over infinity and
        // NaN: 5, 2, 2 gives index 1.
        if (hits[static_cast<std::size_t>(i)].distance < smallest) {
            smallest = hits[static_cast<std::size_t>(i)].distance;
            closest = i;
        }
    }
    return closest;
}

}  // namespace torvane
