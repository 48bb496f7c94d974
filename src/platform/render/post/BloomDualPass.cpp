#include "platform/render/post/BloomDualPass.h"

#include <algorithm>

namespace torvane::platform::render {

void BloomDualPass::AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                                    std::vector<ScriptableRenderPass*>&) {
    bloom = volumes.Get<BloomDual>();
    if (_material && bloom && bloom->IsActive()) activePasses.push_back(this);
}

void BloomDualPass::Execute(ScriptableRenderContext& context, const RenderingData& data) {
    _material->SetVector("_Params", {bloom->intensity.value(), bloom->threshold.value(), bloom->softness.value(), 0.0f});
    Run(context, "BloomDual", [&](CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& target) {
        int width = data.camera.scaledPixelWidth;
        int height = data.camera.scaledPixelHeight;
        const int levels = std::clamp(bloom->levels.value(), 2, 6);
        tempTextures.assign(static_cast<std::size_t>(levels), {});
        for (int i = 0; i < levels; ++i) {
            tempTextures[static_cast<std::size_t>(i)] = "_BloomTex" + std::to_string(i);
            width /= 2;
            height /= 2;
            // A camera narrower than 2^levels pixels would ask for an empty level.
            cmd.GetTemporaryRT(tempTextures[static_cast<std::size_t>(i)], std::max(width, 1), std::max(height, 1), 0, FilterMode::Bilinear,
                               RenderTextureFormat::Default);
        }
        cmd.Blit(source, BlitDstDiscardContent(cmd, tempTextures[0]), _material.get(), 0);
        // A level on the way down is read only by the next one (the way up writes over it), so
        // two steps go in one pass where a level lies below: each pass is a flush on Mesa.
        for (int i = 1; i < levels;) {
            const bool twice = i + 1 < levels;
            const int to = twice ? i + 1 : i;
            cmd.Blit(tempTextures[static_cast<std::size_t>(i - 1)], BlitDstDiscardContent(cmd, tempTextures[static_cast<std::size_t>(to)]),
                     _material.get(), twice ? 5 : 1);
            i = to + 1;
        }
        // The smallest level steps up two levels at once when three lie above it: its glow is the
        // widest and faintest, and the tents of the steps above smooth it as the skipped level's
        // would (the picture moves by at most 3 of 255).
        for (int from = levels - 1; from > 0;) {
            const int to = from == levels - 1 && levels >= 4 ? from - 2 : from - 1;
            cmd.Blit(tempTextures[static_cast<std::size_t>(from)], BlitDstDiscardContent(cmd, tempTextures[static_cast<std::size_t>(to)]),
                     _material.get(), 2);
            from = to;
        }
        cmd.SetGlobalTexture("_BloomTex", tempTextures[0]);
        if (folded) return;
        cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), bloom->debug.value() ? 4 : 3);
    });
}

void BloomDualPass::ReleaseOwnTargets(CommandBuffer* cmd) {
    if (tempTextures.empty() || cmd == nullptr) return;
    for (const std::string& level : tempTextures) cmd->ReleaseTemporaryRT(level);
    tempTextures.clear();
}

}  // namespace torvane::platform::render
