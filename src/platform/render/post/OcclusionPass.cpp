/*
 * Darkens creases and contact areas from the depth alone. The constructor lays out the sample
 * offsets once; AddRenderPasses fetches the settings for the frame, and Execute uploads both and
 * draws the term into "_OcclusionTex". The term is then applied here or, when folded is set, left
 * for the fog's pass to multiply in, so the target has to last until ReleaseOwnTargets.
 */
#include "platform/render/post/OcclusionPass.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/services/RandomGenerator.h"

namespace torvane::platform::render {

OcclusionPass::OcclusionPass(const ShaderLibrary& shaders) : PostStackEffectPass(shaders, ShaderName) {
    // A generator of the pass's own: seeding the shared one would restart everyone else's sequence.
    engine::RandomGenerator random(1);
    offsets.assign(static_cast<std::size_t>(offsetsCount), {});
    const float step = 1.0f / static_cast<float>(offsetsCount);
    // Starts at one step, not zero, so the shortest offset is 1/16 long and 1 / length is at most
    // 16. The shader's array and loop are fixed at 16, which offsetsCount must match.
    float r = step;
    for (int i = 0; i < offsetsCount; ++i) {
        const float angle = random.Range(0.0f, 6.2831855f);
        const float x = r * std::sin(angle);
        const float y = r * std::cos(angle);
        const float length = std::sqrt(x * x + y * y);
        offsets[static_cast<std::size_t>(i)] = {x, y, length, 1.0f / length};
        r += step;
    }
}

engine::Vector4 OcclusionPass::Params(const Occlusion& settings) {
    const int ds = std::clamp(settings.downsample.value(), 1, 4);
    // The last value shifts the depth lookup by half a source texel for even divisors. At 2, the
    // first reduced pixel is centred at 1.0, on the border of two texels, and the shift takes it
    // to 1.5, a texel's centre. At 3 the centre is 1.5 already.
    return {settings.radius.value(), settings.distance.value(), settings.power.value(), ds % 2 == 0 ? 0.5f : 0.0f};
}

// The full angle, not half, as the shader's tuning expects.
float OcclusionPass::TanFildOfView(float fieldOfViewDegrees) { return std::tan(fieldOfViewDegrees * 3.1415927f / 180.0f); }

void OcclusionPass::AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                                    std::vector<ScriptableRenderPass*>&) {
    occlusion = volumes.Get<Occlusion>();
    if (_material && occlusion && occlusion->IsActive()) activePasses.push_back(this);
}

void OcclusionPass::Execute(ScriptableRenderContext& context, const RenderingData& data) {
    const int width = data.camera.scaledPixelWidth;
    const int height = data.camera.scaledPixelHeight;
    const int ds = std::clamp(occlusion->downsample.value(), 1, 4);
    _material->SetVector("_Params", Params(*occlusion));
    _material->SetVectorArray("_Offsets", offsets);
    _material->SetFloat("_TanFildOfView", TanFildOfView(data.camera.fieldOfView));
    Run(context, "Occlusion", [&](CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& target) {
        cmd.GetTemporaryRT("_OcclusionTex", std::max(width / ds, 1), std::max(height / ds, 1), 0, FilterMode::Bilinear,
                           RenderTextureFormat::R8);
        _targetRequested = true;
        cmd.Blit(source, BlitDstDiscardContent(cmd, "_OcclusionTex"), _material.get(), 0);
        // Nothing is written to the chain's target in this case, and the debug view is not drawn
        // either.
        if (folded) return;
        cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), occlusion->debug.value() ? 2 : 1);
    });
}

void OcclusionPass::ReleaseOwnTargets(CommandBuffer* cmd) {
    // The flag drops only after a real release, so a second call does nothing and a null buffer
    // leaves the target to a later one.
    if (!_targetRequested || cmd == nullptr) return;
    cmd->ReleaseTemporaryRT("_OcclusionTex");
    _targetRequested = false;
}

}  // namespace torvane::platform::render
