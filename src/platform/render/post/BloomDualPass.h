#pragma once

#include <string>
#include <vector>

#include "platform/render/post/PostStackPass.h"
#include "platform/render/post/PostStackSettings.h"

namespace torvane::platform::render {

// Bloom: the frame's bright parts filled into a chain of halved targets, walked back up, and
// laid over the frame (by motion blur's pass when folded into it).
class BloomDualPass final : public PostStackEffectPass {
public:
    static constexpr const char* ShaderName = "PostProcess/BloomDual";

    explicit BloomDualPass(const ShaderLibrary& shaders) : PostStackEffectPass(shaders, ShaderName) {}

    void AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                         std::vector<ScriptableRenderPass*>& standalonePasses) override;
    void Execute(ScriptableRenderContext& context, const RenderingData& data) override;

    const BloomDual* bloom = nullptr;
    // The levels' names, from the execute step to the frame clean-up.
    std::vector<std::string> tempTextures;

private:
    void ReleaseOwnTargets(CommandBuffer* cmd) override;
};

}  // namespace torvane::platform::render
