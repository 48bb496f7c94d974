#pragma once

#include <cstdint>

namespace torvane {

// The physics layers of one match: which layer holds the track's colliders (ground and
// walls) and which the cars' box colliders.
class ILayerAssigner {
public:
    virtual ~ILayerAssigner() = default;
    virtual int GetTrackLayer() const = 0;
    virtual int GetCarColliderLayer() const = 0;
};

// The single-bit mask of a layer index, the index taken modulo 32.
constexpr std::uint32_t LayerMask(int layer) { return 1u << (static_cast<std::uint32_t>(layer) & 31u); }

}  // namespace torvane
