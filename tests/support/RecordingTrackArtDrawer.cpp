/*
 * Stores each instanced draw in call order instead of rendering it.
 */
#include "support/RecordingTrackArtDrawer.h"

namespace torvane {

void RecordingTrackArtDrawer::DrawMeshInstanced(const std::string& mesh, const std::string& material,
                                                std::span<const platform::engine::Matrix4x4> instanceMatrices,
                                                const ArtPropertyBlock& properties, const ArtDrawSettings& settings) {
    // The span owns nothing, so its matrices are copied to outlast the caller's buffer.
    _draws.push_back({mesh, material, {instanceMatrices.begin(), instanceMatrices.end()}, properties, settings});
}

}  // namespace torvane
