#pragma once

#include "simulation/ILayerAssigner.h"

namespace torvane {

// A client runs one race at a time, always on the same pair.
class ClientLayerAssigner final : public ILayerAssigner {
public:
    static constexpr int TrackLayer = 12;
    static constexpr int CarColliderLayer = 13;

    int GetTrackLayer() const override { return TrackLayer; }
    int GetCarColliderLayer() const override { return CarColliderLayer; }
};

}  // namespace torvane
