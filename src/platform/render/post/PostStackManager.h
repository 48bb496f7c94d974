#pragma once

#include <string>
#include <vector>

#include "platform/render/pipeline/CommandBuffer.h"

namespace torvane::platform::render {

enum class PostStackPassOrder : std::int32_t { First = 0, Middle = 1, Last = 2, Standalone = 3 };

// The two ping-pong targets the effect chain runs through: the first effect reads the
// camera's colour target, each later one the previous one's output, and the last writes
// the camera's colour target again.
class PostStackManager {
public:
    RenderTargetIdentifier cameraColorTarget;
    // Empty outside a frame's chain.
    std::vector<std::string> textures;
    int numBuffers = 2;
    // Which ping-pong target holds the latest result.
    int current = 0;

    void SetCameraTarget(RenderTargetIdentifier target) { cameraColorTarget = std::move(target); }
    // The first pass makes the targets (_MainTex0, _MainTex1) at the camera's size.
    void Configure(CommandBuffer& cmd, const RenderTextureDescriptor& camera, PostStackPassOrder order);
    RenderTargetIdentifier GetSource(PostStackPassOrder order) const;
    RenderTargetIdentifier GetTarget(PostStackPassOrder order) const;
    void FlipBuffers(PostStackPassOrder order);
    // The last pass releases the targets.
    void FrameCleanup(CommandBuffer* cmd, PostStackPassOrder order);
};

}  // namespace torvane::platform::render
