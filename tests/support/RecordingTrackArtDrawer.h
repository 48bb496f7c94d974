#pragma once

#include <vector>

#include "simulation/track/ITrackArtDrawer.h"

namespace torvane {

// A drawer that keeps a copy of every draw, for tests and headless runs.
class RecordingTrackArtDrawer : public ITrackArtDrawer {
public:
    struct Draw {
        std::string mesh;
        std::string material;
        std::vector<platform::engine::Matrix4x4> instanceMatrices;
        ArtPropertyBlock properties;
        ArtDrawSettings settings;
    };

    void DrawMeshInstanced(const std::string& mesh, const std::string& material,
                           std::span<const platform::engine::Matrix4x4> instanceMatrices, const ArtPropertyBlock& properties,
                           const ArtDrawSettings& settings) override;

    const std::vector<Draw>& Draws() const { return _draws; }
    void Clear() { _draws.clear(); }

private:
    std::vector<Draw> _draws;
};

}  // namespace torvane
