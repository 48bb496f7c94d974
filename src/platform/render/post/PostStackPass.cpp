/*
 * Holds the plain copy from the chain's source to its target, and the lookup that leaves an effect
 * without a material when its shader is not found.
 */
#include "platform/render/post/PostStackPass.h"

namespace torvane::platform::render {

void PostStackPass::Execute(ScriptableRenderContext& context, const RenderingData&) {
    Run(context, "PostStack", [](CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& target) {
        // The argument is evaluated before Blit is called, so the target is bound before the copy
        // is recorded.
        cmd.Blit(source, BlitDstDiscardContent(cmd, target));
    });
}

PostStackEffectPass::PostStackEffectPass(const ShaderLibrary& shaders, std::string_view shaderName) {
    if (auto shader = shaders.Find(shaderName)) _material = std::make_unique<PassMaterial>(std::move(shader));
}

}  // namespace torvane::platform::render
