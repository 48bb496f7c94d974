#pragma once

#include <vector>

#include "platform/engine/math/Vector4.h"
#include "platform/render/post/PostStackPass.h"
#include "platform/render/post/PostStackSettings.h"

namespace torvane::platform::render {

// Depth of field: a reduced circle-of-confusion target and a reduced blurred one, combined
// into the frame; the blur samples 16 offsets on a spiral.
class DepthOfFieldPass final : public PostStackEffectPass {
public:
    static constexpr const char* ShaderName = "PostProcess/DepthOfField";
    // The smallest fade the shader divides by: a volume's 0 would make the blend infinite.
    static constexpr float MinFocusFade = 1e-4f;

    explicit DepthOfFieldPass(const ShaderLibrary& shaders);

    void AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                         std::vector<ScriptableRenderPass*>& standalonePasses) override;
    void Execute(ScriptableRenderContext& context, const RenderingData& data) override;

    // The "_Params" of these settings.
    static engine::Vector4 Params(const DepthOfField& settings);

    const DepthOfField* depthOfField = nullptr;
    // (x, y, length, 1 / length) of each sample; one set for the class, the latest pass's.
    static std::vector<engine::Vector4> offsets;
    int offsetsCount = 16;

private:
    void ReleaseOwnTargets(CommandBuffer* cmd) override;
    bool _targetsRequested = false;
};

}  // namespace torvane::platform::render
