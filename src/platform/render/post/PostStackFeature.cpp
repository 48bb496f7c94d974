#include "platform/render/post/PostStackFeature.h"

namespace torvane::platform::render {

PostStackFeature::PostStackFeature(const ShaderLibrary& shaders)
    : _occlusion(std::make_unique<OcclusionPass>(shaders)),
      _heightFog(std::make_unique<HeightFogPass>(shaders)),
      _depthOfField(std::make_unique<DepthOfFieldPass>(shaders)),
      _bloom(std::make_unique<BloomDualPass>(shaders)),
      _motionBlur(std::make_unique<MotionBlurPass>(shaders)) {
    allPasses = {_occlusion.get(), _heightFog.get(), _depthOfField.get(), _bloom.get(), _motionBlur.get()};
}

void PostStackFeature::AddRenderPasses(ScriptableRenderer& renderer, const RenderingData& data) {
    targetManager.cameraColorTarget = renderer.cameraColorTarget();
    activePasses.clear();
    standalonePasses.clear();
    if (data.camera.isReflection || data.camera.volumes == nullptr) return;
    for (IPostStackPass* pass : allPasses) pass->AddRenderPasses(*data.camera.volumes, activePasses, standalonePasses);
    if (activePasses.size() == 1) activePasses.push_back(&postStackPass);
    for (ScriptableRenderPass* pass : standalonePasses) renderer.EnqueuePass(pass);
    const std::size_t count = activePasses.size();
    for (std::size_t i = 0; i < count; ++i) {
        const PostStackPassOrder order = i == 0           ? PostStackPassOrder::First
                                         : i == count - 1 ? PostStackPassOrder::Last
                                                          : PostStackPassOrder::Middle;
        renderer.EnqueuePass(activePasses[i]->Setup(targetManager, order));
    }
}

void RenderPostStack(PostStackFeature& feature, ScriptableRenderContext& context, const RenderingData& data,
                     const RenderTargetIdentifier& colorTarget, const RenderTargetIdentifier& depthTexture) {
    CommandBuffer* cmd = context.pool().Get("SetupCameraProperties");
    cmd->SetGlobalTexture("_CameraDepthTexture", depthTexture);
    cmd->SetGlobalFloat("_CameraNear", data.camera.nearClipPlane);
    cmd->SetGlobalFloat("_CameraFar", data.camera.farClipPlane);
    context.ExecuteCommandBuffer(*cmd);
    context.pool().Release(cmd);
    ScriptableRenderer renderer;
    renderer.SetCameraColorTarget(colorTarget);
    ScriptableRendererFeature* features[] = {&feature};
    renderer.Render(features, context, data);
}

}  // namespace torvane::platform::render
