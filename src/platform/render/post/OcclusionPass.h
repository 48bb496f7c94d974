#pragma once

#include <vector>

#include "platform/engine/math/Vector4.h"
#include "platform/render/post/PostStackPass.h"
#include "platform/render/post/PostStackSettings.h"

namespace torvane::platform::render {

// Ambient occlusion: an occlusion term from the depth into a reduced single-channel target,
// sampled on 16 spiral offsets, then laid over the frame (by the fog's pass when folded into
// it). First in the chain.
class OcclusionPass final : public PostStackEffectPass {
public:
    static constexpr const char* ShaderName = "PostProcess/Occlusion";

    explicit OcclusionPass(const ShaderLibrary& shaders);

    void AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                         std::vector<ScriptableRenderPass*>& standalonePasses) override;
    void Execute(ScriptableRenderContext& context, const RenderingData& data) override;

    static engine::Vector4 Params(const Occlusion& settings);
    static float TanFildOfView(float fieldOfViewDegrees);

    const Occlusion* occlusion = nullptr;
    std::vector<engine::Vector4> offsets;
    int offsetsCount = 16;

private:
    void ReleaseOwnTargets(CommandBuffer* cmd) override;
    bool _targetRequested = false;
};

}  // namespace torvane::platform::render
