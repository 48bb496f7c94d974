#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "platform/render/Texture.h"

namespace torvane {

// One clip of a baked animation texture.
struct TextureAnimationClip {
    TextureAnimationClip() = default;
    TextureAnimationClip(float start, float duration, std::int32_t resolution)
        : start(start), duration(duration), resolution(static_cast<double>(resolution)) {}

    // First frame of the clip in the texture.
    double start = 0.0;
    double duration = 0.0;
    // Frames of the clip.
    double resolution = 0.0;
};

// A baked animation texture: one column per vertex, one row per frame, each texel the vertex's
// position between the two bounds. The code reads only the frame count and the clips; the rest
// is for the crowd material.
struct AnimationSheet {
    std::int32_t vertexCount = 0;
    double frameCount = 0.0;
    platform::engine::Vector3 minBound = platform::engine::Vector3::Zero();
    platform::engine::Vector3 maxBound = platform::engine::Vector3::Zero();
    std::int32_t iterations = 0;
    std::vector<TextureAnimationClip> animations;

    std::shared_ptr<const platform::render::Texture> texture;
};

}  // namespace torvane
