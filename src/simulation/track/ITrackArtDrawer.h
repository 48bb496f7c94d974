#pragma once

#include <span>
#include <string>

#include "platform/engine/math/Matrix4x4.h"
#include "simulation/track/ArtPropertyBlock.h"

namespace torvane {

enum class ArtShadowCasting { Off, On, TwoSided };
enum class ArtLightProbes { Off, BlendProbes };

// How an art batch is drawn: the same for every batch.
struct ArtDrawSettings {
    int subMesh = 0;
    ArtShadowCasting castShadows = ArtShadowCasting::TwoSided;
    bool receiveShadows = true;
    int layer = 0;
    // No camera given: visible to every camera.
    bool allCameras = true;
    ArtLightProbes lightProbes = ArtLightProbes::BlendProbes;
};

// The render layer's instanced draw, seen from the track renderer.
class ITrackArtDrawer {
public:
    virtual ~ITrackArtDrawer() = default;

    // One instanced draw of a mesh with a material; one entry of instanceMatrices per instance.
    virtual void DrawMeshInstanced(const std::string& mesh, const std::string& material,
                                   std::span<const platform::engine::Matrix4x4> instanceMatrices, const ArtPropertyBlock& properties,
                                   const ArtDrawSettings& settings) = 0;
};

}  // namespace torvane
