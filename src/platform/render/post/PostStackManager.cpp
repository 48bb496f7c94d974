/*
 * Gives each pass of the chain its source and target from its order and the index of the latest
 * result. The first pass's Configure creates the targets, each unfolded pass flips the index after
 * drawing, and the last pass's clean-up empties the list.
 */
#include "platform/render/post/PostStackManager.h"

namespace torvane::platform::render {

void PostStackManager::Configure(CommandBuffer& cmd, const RenderTextureDescriptor& camera, PostStackPassOrder order) {
    if (order != PostStackPassOrder::First) return;
    current = 0;
    textures.assign(static_cast<std::size_t>(numBuffers), {});
    for (int i = 0; i < numBuffers; ++i) {
        textures[static_cast<std::size_t>(i)] = "_MainTex" + std::to_string(i);
        cmd.GetTemporaryRT(textures[static_cast<std::size_t>(i)], camera.width, camera.height, 0, FilterMode::Point,
                           RenderTextureFormat::Default);
    }
}

RenderTargetIdentifier PostStackManager::GetSource(PostStackPassOrder order) const {
    // Without targets both getters fall back to the camera's colour target.
    if (order == PostStackPassOrder::First || textures.empty()) return cameraColorTarget;
    return textures[static_cast<std::size_t>(current)];
}

RenderTargetIdentifier PostStackManager::GetTarget(PostStackPassOrder order) const {
    if (order == PostStackPassOrder::Last || textures.empty()) return cameraColorTarget;
    // With two buffers the first pass writes texture 1; after the flip the second reads 1 and
    // writes 0.
    return textures[static_cast<std::size_t>((current + 1) % numBuffers)];
}

void PostStackManager::FlipBuffers(PostStackPassOrder) { current = (current + 1) % numBuffers; }

void PostStackManager::FrameCleanup(CommandBuffer* cmd, PostStackPassOrder order) {
    if (order != PostStackPassOrder::Last || textures.empty() || cmd == nullptr) return;
    for (const std::string& texture : textures) cmd->ReleaseTemporaryRT(texture);
    textures.clear();
}

}  // namespace torvane::platform::render
