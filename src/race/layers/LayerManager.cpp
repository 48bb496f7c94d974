/*
 * Hands out physics layers to matches from a pool filled once by the constructor. _layerUsage says
 * which layers are taken and _matchLayer who holds them; both change together on allocation and
 * release.
 */
#include "race/layers/LayerManager.h"

#include "foundation/core/Exceptions.h"

namespace torvane {

LayerManager::LayerManager(int initialLayer, int alocAmount) : _initialLayer(initialLayer), _alocAmount(alocAmount) {
    // A zero or negative step would keep the loop below from ever reaching its limit.
    if (alocAmount <= 0) throw ArgumentException("The step between layers must be positive.", "alocAmount");
    for (int layer = initialLayer; layer < MaxEngineLayers; layer += alocAmount) {
        // Negative layers are stepped over: a start of -2 with step 4 gives 2, 6, ..., 30.
        if (layer >= 0) _layerUsage.emplace_back(layer, false);
    }
}

int LayerManager::AllocLayer(const UniqueId& matchId) {
    for (const auto& [match, layer] : _matchLayer) {
        if (match == matchId) return layer;
    }
    for (auto& [layer, inUse] : _layerUsage) {
        if (!inUse) {
            inUse = true;
            _matchLayer.emplace_back(matchId, layer);
            return layer;
        }
    }
    throw InvalidOperationException("No physics layer is free for another match.");
}

int LayerManager::ReleaseLayer(const UniqueId& matchId) {
    for (auto it = _matchLayer.begin(); it != _matchLayer.end(); ++it) {
        if (it->first != matchId) continue;
        const int layer = it->second;
        _matchLayer.erase(it);
        for (auto& [poolLayer, inUse] : _layerUsage) {
            if (poolLayer == layer) inUse = false;
        }
        return layer;
    }
    return -1;
}

}  // namespace torvane
