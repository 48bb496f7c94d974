/*
 * Builds the camera's chain of effect passes each frame and hands it to the renderer.
 * AddRenderPasses asks the passes which of them run, FoldPasses then marks those whose last step a
 * neighbour takes over, and the rest get their place as first, middle or last. That place decides
 * which target a pass reads and writes and when the shared targets are made and freed, so it is
 * given only once the folding is settled. RenderPostStack wraps this for one camera, setting the
 * depth globals before any pass runs.
 */
#include "platform/render/post/PostStackFeature.h"

#include <algorithm>

namespace torvane::platform::render {

PostStackFeature::PostStackFeature(const ShaderLibrary& shaders)
    : _occlusion(std::make_unique<OcclusionPass>(shaders)),
      _heightFog(std::make_unique<HeightFogPass>(shaders)),
      _depthOfField(std::make_unique<DepthOfFieldPass>(shaders)),
      _bloom(std::make_unique<BloomDualPass>(shaders)),
      _motionBlur(std::make_unique<MotionBlurPass>(shaders)) {
    // This order is the chain's order, and the folding relies on it to find neighbours. The
    // pointers are borrowed from the owning members and live as long as the feature.
    allPasses = {_occlusion.get(), _heightFog.get(), _depthOfField.get(), _bloom.get(), _motionBlur.get()};
}

void PostStackFeature::AddRenderPasses(ScriptableRenderer& renderer, const RenderingData& data) {
    targetManager.cameraColorTarget = renderer.cameraColorTarget();
    activePasses.clear();
    standalonePasses.clear();
    // The flag outlives a frame, so it is cleared before the early return below and before the
    // passes are asked again.
    for (IPostStackPass* pass : allPasses) pass->SetFolded(false);
    if (data.camera.isReflection || data.camera.volumes == nullptr) return;
    for (IPostStackPass* pass : allPasses) pass->AddRenderPasses(*data.camera.volumes, activePasses, standalonePasses);
    FoldPasses();
    std::vector<IPostStackPass*> chain;
    for (IPostStackPass* pass : activePasses) {
        if (!pass->IsFolded()) chain.push_back(pass);
    }
    // A single pass would be First and never Last: its result would stay in a ping-pong target,
    // and the targets would not be released. The copy goes into both lists because the loop below
    // looks for each chain entry in activePasses.
    if (chain.size() == 1) {
        activePasses.push_back(&postStackPass);
        chain.push_back(&postStackPass);
    }
    for (ScriptableRenderPass* pass : standalonePasses) renderer.EnqueuePass(pass);
    const std::size_t count = chain.size();
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const PostStackPassOrder order = i == 0           ? PostStackPassOrder::First
                                         : i == count - 1 ? PostStackPassOrder::Last
                                                          : PostStackPassOrder::Middle;
        // The passes folded into this one run just before it, from the same source.
        for (; activePasses[next] != chain[i]; ++next) renderer.EnqueuePass(activePasses[next]->Setup(targetManager, order));
        ++next;
        renderer.EnqueuePass(chain[i]->Setup(targetManager, order));
    }
}

void PostStackFeature::FoldPasses() {
    _heightFog->occlusionFolded = false;
    _motionBlur->bloomFolded = false;
    const auto adjacent = [&](const IPostStackPass* first, const IPostStackPass* second) {
        const auto at = std::find(activePasses.begin(), activePasses.end(), first);
        return at != activePasses.end() && at + 1 != activePasses.end() && *(at + 1) == second;
    };
    // The occlusion's darkening is a multiply the fog can do on its way.
    const bool occlusion =
        adjacent(_occlusion.get(), _heightFog.get()) && !_occlusion->occlusion->debug.value() && !_heightFog->heightFog->shadows.value();
    // Bloom's glow is added by the blur's shader instead of a composite of its own.
    const bool bloom =
        adjacent(_bloom.get(), _motionBlur.get()) && !_bloom->bloom->debug.value() && !_motionBlur->_MotionBlur->debug.value();
    // A chain folded down to one pass would take the copy pass and save nothing.
    const std::size_t left = activePasses.size() - (occlusion ? 1 : 0) - (bloom ? 1 : 0);
    // Occlusion and fog alone would leave 2 - 1 = 1, so neither is folded; all five with both
    // folds leave 3.
    if (left < 2) return;
    if (occlusion) {
        _occlusion->SetFolded(true);
        _heightFog->occlusionFolded = true;
    }
    if (bloom) {
        _bloom->SetFolded(true);
        _motionBlur->bloomFolded = true;
        _motionBlur->bloomIntensity = _bloom->bloom->intensity.value();
    }
}

void RenderPostStack(PostStackFeature& feature, ScriptableRenderContext& context, const RenderingData& data,
                     const RenderTargetIdentifier& colorTarget, const RenderTargetIdentifier& depthTexture) {
    CommandBuffer* cmd = context.pool().Get("SetupCameraProperties");
    cmd->SetGlobalTexture("_CameraDepthTexture", depthTexture);
    cmd->SetGlobalFloat("_CameraNear", data.camera.nearClipPlane);
    cmd->SetGlobalFloat("_CameraFar", data.camera.farClipPlane);
    // The globals are submitted ahead of the renderer's work, so the passes find this camera's
    // values.
    context.ExecuteCommandBuffer(*cmd);
    context.pool().Release(cmd);
    ScriptableRenderer renderer;
    renderer.SetCameraColorTarget(colorTarget);
    ScriptableRendererFeature* features[] = {&feature};
    renderer.Render(features, context, data);
}

}  // namespace torvane::platform::render
