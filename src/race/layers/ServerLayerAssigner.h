#pragma once

#include "simulation/ILayerAssigner.h"

namespace torvane {

// One match on the server: the track layer it was given and the car layer just above it.
class ServerLayerAssigner final : public ILayerAssigner {
public:
    explicit ServerLayerAssigner(int trackLayer) : _trackLayer(trackLayer) {}

    int GetTrackLayer() const override { return _trackLayer; }
    int GetCarColliderLayer() const override { return _trackLayer + 1; }

private:
    int _trackLayer;
};

}  // namespace torvane
