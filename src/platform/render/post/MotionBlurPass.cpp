/*
 * Smears the frame along per-pixel motion, in two passes that are queued together.
 * MotionVectorPass needs Configure before Execute, which draws into the target requested there and
 * publishes it as a global texture; FrameCleanup releases it. MotionBlurPass then samples that
 * texture in the chain. The state that outlives a frame is the view-projection matrix kept for
 * each camera.
 */
#include "platform/render/post/MotionBlurPass.h"

#include <algorithm>
#include <stdexcept>

namespace torvane::platform::render {

MotionVectorPass::MotionVectorPass(const ShaderLibrary& shaders, unsigned layerMask) : _layerMask(layerMask) {
    // Without the shader the material stays null, and Execute skips the full-frame step but still
    // draws the objects.
    if (auto shader = shaders.Find(ShaderName)) _cameraMotion = std::make_unique<PassMaterial>(std::move(shader));
}

void MotionVectorPass::Configure(CommandBuffer& cmd, const RenderTextureDescriptor& cameraTarget) {
    _textureWidth = std::max(cameraTarget.width / Downsample, 1);
    _textureHeight = std::max(cameraTarget.height / Downsample, 1);
    cmd.GetTemporaryRT(TextureName, _textureWidth, _textureHeight, cameraTarget.depthBufferBits, FilterMode::Bilinear,
                       RenderTextureFormat::RGHalf);
    _textureRequested = true;
    cmd.SetRenderTarget(TextureName);
    // Black is zero motion, so a pixel nothing draws to stays unblurred. The depth is cleared as
    // well, as the camera-motion step and the objects write and test it.
    cmd.ClearRenderTarget(true, true, engine::Color::Black());
}

void MotionVectorPass::Execute(ScriptableRenderContext& context, const RenderingData& data) {
    const CameraData& camera = data.camera;
    const engine::Matrix4x4 currentVP = camera.projection * camera.worldToCamera;
    // Inserts only for a camera not seen before. Its first frame thus compares the current matrix
    // with itself and yields no camera motion; later frames get the stored matrix.
    const auto [previous, first] = _previousVP.try_emplace(camera.id, currentVP);
    (void)first;
    CommandBuffer* cmd = context.pool().Get("Render Motion Vectors");
    const PixelRect rect{0, 0, _textureWidth, _textureHeight};
    cmd->SetViewport(rect);
    cmd->EnableScissorRect(rect);
    cmd->SetViewProjectionMatrices(camera.worldToCamera, camera.projection);
    // Set before the objects draw, so that they compare with this camera's own last frame.
    cmd->SetGlobalMatrix(PreviousVPIdName, previous->second);
    cmd->SetGlobalMatrix("_CurrentVPInverse", currentVP.Inverse());
    if (_cameraMotion) cmd->Blit("_CameraDepthTexture", CurrentActiveTarget, _cameraMotion.get(), 0);
    cmd->DrawRenderers(ShaderTagIdName, _layerMask);
    cmd->DisableScissorRect();
    context.ExecuteCommandBuffer(*cmd);
    // The buffer is used twice: without this clear, the second submission would repeat all the
    // draws along with publishing the texture.
    cmd->Clear();
    // Replaced only after the draws were submitted with the old matrix; any earlier and the motion
    // would come out as zero.
    previous->second = currentVP;
    cmd->SetGlobalTexture(MotionVectorTexName, TextureName);
    context.ExecuteCommandBuffer(*cmd);
    context.pool().Release(cmd);
}

void MotionVectorPass::FrameCleanup(CommandBuffer* cmd) {
    if (cmd == nullptr) throw std::invalid_argument("cmd");
    if (!_textureRequested) return;
    cmd->ReleaseTemporaryRT(TextureName);
    _textureRequested = false;
}

// The pointer leads into the map: Execute overwrites the matrix in place, and ForgetCamera leaves
// the pointer dangling.
const engine::Matrix4x4* MotionVectorPass::PreviousVP(std::uint64_t camera) const {
    const auto found = _previousVP.find(camera);
    return found == _previousVP.end() ? nullptr : &found->second;
}

void MotionBlurPass::AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                                     std::vector<ScriptableRenderPass*>& standalonePasses) {
    _MotionBlur = volumes.Get<MotionBlur>();
    if (!_material || !_MotionBlur || !_MotionBlur->IsActive()) return;
    activePasses.push_back(this);
    // Queued only along with the blur, so no vectors are drawn while the blur is off. The list
    // holds the address of a member, so this object must outlive its use.
    standalonePasses.push_back(&_MotionVectorPass);
}

void MotionBlurPass::Execute(ScriptableRenderContext& context, const RenderingData&) {
    Run(context, ProfilerTag, [&](CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& target) {
        _material->SetFloat("_Intensity", _MotionBlur->intensity.value());
        // The debug view wins over a folded bloom, whose glow is then not added.
        if (_MotionBlur->debug.value()) {
            const FloatRange levels = _MotionBlur->displayLevel.value();
            _material->SetVector("_Levels", {levels.x, levels.y, 0.0f, 0.0f});
            cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), 1);
        } else if (bloomFolded) {
            _material->SetFloat("_BloomIntensity", bloomIntensity);
            cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), 2);
        } else {
            cmd.Blit(source, BlitDstDiscardContent(cmd, target), _material.get(), 0);
        }
    });
}

}  // namespace torvane::platform::render
