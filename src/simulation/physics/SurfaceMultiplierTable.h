#pragma once

#include <string_view>
#include <vector>

#include "config/game/PhysicsStatsFactor.h"
#include "foundation/UniqueId.h"

namespace torvane {

// A car's own multiplier sets per track surface, keyed by the surface's id. A car that lists
// a surface twice is an authoring error: the table reports it when the content is loaded and
// keeps the first entry, so that a race never fails on it. Look-ups allocate nothing.
class SurfaceMultiplierTable {
public:
    struct Entry {
        UniqueId surfaceId;
        PhysicsStatsFactor slowdown;
        PhysicsStatsFactor grip;
    };

    // False, with the error logged under the car's name, when the surface is already listed.
    bool Add(const UniqueId& surfaceId, const PhysicsStatsFactor& slowdown, const PhysicsStatsFactor& grip,
             std::string_view carName);
    // None when the car has no entry for the surface.
    const Entry* Find(const UniqueId& surfaceId) const;
    int Count() const { return static_cast<int>(_entries.size()); }

private:
    std::vector<Entry> _entries;
};

}  // namespace torvane
