/*
 * Blurs what lies away from the focus distance and leaves the rest sharp. AddRenderPasses must run
 * first in a frame, since it fetches the settings that Execute reads unchecked, and it queues the
 * pass only when the effect is active. Outside the debug view, Execute draws three shader passes
 * in turn, the later ones sampling the targets the earlier ones filled. ReleaseOwnTargets then
 * gives both targets back.
 */
#include "platform/render/post/DepthOfFieldPass.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/services/RandomGenerator.h"

namespace torvane::platform::render {

std::vector<engine::Vector4> DepthOfFieldPass::offsets;

DepthOfFieldPass::DepthOfFieldPass(const ShaderLibrary& shaders) : PostStackEffectPass(shaders, ShaderName) {
    // A generator of the pass's own: seeding the shared one would restart everyone else's sequence.
    engine::RandomGenerator random(1);
    offsets.assign(static_cast<std::size_t>(offsetsCount), {});
    const float step = 1.0f / static_cast<float>(offsetsCount);
    // The radius grows by 1/16 a draw, from 0.0625 to 1, at a random angle. i advances only on a
    // kept point, so one nearer than 0.01 would be redrawn further out, keeping 1 / length
    // bounded.
    float r = step;
    for (int i = 0; i < offsetsCount;) {
        const float angle = random.Range(0.0f, 6.2831855f);
        const float x = r * std::sin(angle);
        const float y = r * std::cos(angle);
        const float length = std::sqrt(x * x + y * y);
        if (length >= 0.01f) offsets[static_cast<std::size_t>(i++)] = {x, y, length, 1.0f / length};
        r += step;
    }
}

// Packs focus distance, half the focus size, one over the fade, and a hundredth of the radius.
// With distance 10, size 4 and fade 2, a point at depth 13 gets (3 - 2) * 0.5, a half blur.
engine::Vector4 DepthOfFieldPass::Params(const DepthOfField& settings) {
    const float fade = settings.focusFade.value();
    // A fade of 0 counts as positive and becomes 0.0001, while a tiny negative one keeps its sign.
    const float heldFade = std::abs(fade) < MinFocusFade ? (fade < 0.0f ? -MinFocusFade : MinFocusFade) : fade;
    return {settings.focusDist.value(), settings.focusSize.value() * 0.5f, 1.0f / heldFade, settings.radius.value() * 0.01f};
}

void DepthOfFieldPass::AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                                       std::vector<ScriptableRenderPass*>&) {
    depthOfField = volumes.Get<DepthOfField>();
    if (_material && depthOfField && depthOfField->IsActive()) activePasses.push_back(this);
}

void DepthOfFieldPass::Execute(ScriptableRenderContext& context, const RenderingData& data) {
    const int width = data.camera.scaledPixelWidth;
    const int height = data.camera.scaledPixelHeight;
    _material->SetVector("_Params", Params(*depthOfField));
    _material->SetVectorArray("_Offsets", offsets);
    Run(context, "DepthOfField", [&](CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& target) {
        const int ds = std::clamp(depthOfField->downsample.value(), 1, 4);
        const int w = std::max(width / ds, 1);
        const int h = std::max(height / ds, 1);
        cmd.GetTemporaryRT("_CocTex", w, h, 0, FilterMode::Point, RenderTextureFormat::R8);
        RenderTextureDescriptor blurred = data.camera.targetDescriptor;
        blurred.depthBufferBits = 0;
        blurred.width = w;
        blurred.height = h;
        cmd.GetTemporaryRT("_DofTex", blurred, FilterMode::Point);
        // Set after both requests and ahead of the branch, so one flag covers both targets in the
        // debug view too.
        _targetsRequested = true;
        if (depthOfField->debug.value()) {
            cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), 0);
        } else {
            cmd.Blit(source, BlitDstDiscardContent(cmd, "_CocTex"), _material.get(), 0);
            cmd.Blit(source, BlitDstDiscardContent(cmd, "_DofTex"), _material.get(), 1);
            cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), 2);
        }
    });
}

void DepthOfFieldPass::ReleaseOwnTargets(CommandBuffer* cmd) {
    // A null buffer leaves the flag set, so a later call with a real one still releases.
    if (!_targetsRequested || cmd == nullptr) return;
    cmd->ReleaseTemporaryRT("_CocTex");
    cmd->ReleaseTemporaryRT("_DofTex");
    _targetsRequested = false;
}

}  // namespace torvane::platform::render
