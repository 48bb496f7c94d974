/*
 * Blends fog over the frame by rebuilding each pixel's world position from the depth.
 * AddRenderPasses fetches the settings and queues the pass; Execute fills the material and picks a
 * shader pass by the shadow setting and, without shadows, by occlusionFolded. Only the shadowed
 * path requests a target, which _shadowsRequested records for ReleaseOwnTargets.
 */
#include "platform/render/post/HeightFogPass.h"

#include <algorithm>

namespace torvane::platform::render {

void HeightFogPass::AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                                    std::vector<ScriptableRenderPass*>&) {
    heightFog = volumes.Get<HeightFog>();
    if (_material && heightFog && heightFog->IsActive()) activePasses.push_back(this);
}

void HeightFogPass::Execute(ScriptableRenderContext& context, const RenderingData& data) {
    const int width = data.camera.scaledPixelWidth;
    const int height = data.camera.scaledPixelHeight;
    const engine::Color tint = heightFog->color.value();
    const engine::Color fog = data.fogColor;
    // A white tint leaves the scene's colour as it is; the product of the alphas scales how much
    // fog is blended in.
    _material->SetColor("_Color", engine::Color(tint.r * fog.r, tint.g * fog.g, tint.b * fog.b, tint.a * fog.a));
    _material->SetVector("_Params",
                         {heightFog->heightOffset.value(), heightFog->heightFalloff.value(), heightFog->lit.value() ? 1.0f : 0.0f, 0.0f});
    // Applied right to left: the inverse projection takes clip space to the camera's, then
    // cameraToWorld takes that to the world.
    _material->SetMatrix("_MatrixHClipToWorld", data.camera.cameraToWorld * data.camera.projection.Inverse());
    Run(context, "HeightFog", [&](CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& target) {
        if (heightFog->shadows.value()) {
            const int ds = std::clamp(heightFog->downsample.value(), 1, 4);
            cmd.GetTemporaryRT("_FogShadowsTex", std::max(width / ds, 1), std::max(height / ds, 1), 0, FilterMode::Bilinear,
                               RenderTextureFormat::R8);
            _shadowsRequested = true;
            // Must come before the final blit, which multiplies the fog colour by this target.
            cmd.Blit(source, BlitDstDiscardContent(cmd, "_FogShadowsTex"), _material.get(), 1);
            cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), 2);
        } else {
            // Pass 3 also samples "_OcclusionTex", so the occlusion target must still be held
            // here. The shadowed branch does not look at occlusionFolded, so folding works only
            // with shadows off.
            cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), occlusionFolded ? 3 : 0);
        }
    });
}

void HeightFogPass::ReleaseOwnTargets(CommandBuffer* cmd) {
    // Only what this frame asked for: releasing a name never requested would free another's.
    if (!_shadowsRequested || cmd == nullptr) return;
    cmd->ReleaseTemporaryRT("_FogShadowsTex");
    _shadowsRequested = false;
}

}  // namespace torvane::platform::render
