#pragma once

#include <utility>
#include <vector>

#include "foundation/core/UniqueId.h"

namespace torvane {

// The server's pool of track layers, one per live match; each track layer's car layer is the
// next one up. LayerManager(8, 2) holds 8, 10, ..., 30.
class LayerManager {
public:
    static constexpr int MaxEngineLayers = 32;

    LayerManager(int initialLayer, int alocAmount);

    // The layer the match holds, else the lowest free one, now held by the match. With every
    // layer in use it throws InvalidOperationException and changes nothing.
    int AllocLayer(const UniqueId& matchId);
    // The layer the match gave back, or -1 when it held none.
    int ReleaseLayer(const UniqueId& matchId);

    int PoolSize() const { return static_cast<int>(_layerUsage.size()); }

private:
    [[maybe_unused]] int _initialLayer;
    [[maybe_unused]] int _alocAmount;
    // Ascending layers; entries are never removed.
    std::vector<std::pair<int, bool>> _layerUsage;
    std::vector<std::pair<UniqueId, int>> _matchLayer;
};

}  // namespace torvane
