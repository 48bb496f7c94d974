#pragma once

#include <vector>

#include "platform/render/post/PostStackPass.h"
#include "platform/render/post/PostStackSettings.h"

namespace torvane::platform::render {

// Height fog over the whole frame in the scene's fog colour tinted by the effect's, thinning
// with height; in its shadowed form through a reduced intermediate target.
class HeightFogPass final : public PostStackEffectPass {
public:
    static constexpr const char* ShaderName = "PostProcess/HeightFog";

    explicit HeightFogPass(const ShaderLibrary& shaders) : PostStackEffectPass(shaders, ShaderName) {}

    void AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                         std::vector<ScriptableRenderPass*>& standalonePasses) override;
    void Execute(ScriptableRenderContext& context, const RenderingData& data) override;

    const HeightFog* heightFog = nullptr;
    // The occlusion pass before it left its darkening to this one (pass 3), this frame.
    bool occlusionFolded = false;

private:
    void ReleaseOwnTargets(CommandBuffer* cmd) override;
    bool _shadowsRequested = false;
};

}  // namespace torvane::platform::render
