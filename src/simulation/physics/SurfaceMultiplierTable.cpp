/*
 * Stores surface multipliers in a plain list that Find scans in order; Add runs Find first, so an
 * id occurs at most once.
 */
#include "simulation/physics/SurfaceMultiplierTable.h"

#include "foundation/Logger.h"

namespace torvane {

bool SurfaceMultiplierTable::Add(const UniqueId& surfaceId, const PhysicsStatsFactor& slowdown,
                                 const PhysicsStatsFactor& grip, std::string_view carName) {
    if (Find(surfaceId) != nullptr) {
        Logger::LogError("[Car] The car {0} lists the surface {1} twice; its first surface multiplier is used.",
                         carName, surfaceId.ToString());
        return false;
    }
    _entries.push_back({surfaceId, slowdown, grip});
    return true;
}

// The pointer leads into the vector's storage, and a later Add may move it, so finish adding
// before keeping one.
const SurfaceMultiplierTable::Entry* SurfaceMultiplierTable::Find(const UniqueId& surfaceId) const {
    for (const Entry& entry : _entries) {
        if (entry.surfaceId == surfaceId) return &entry;
    }
    return nullptr;
}

}  // namespace torvane
