#pragma once

#include <memory>
#include <vector>

#include "platform/render/post/BloomDualPass.h"
#include "platform/render/post/DepthOfFieldPass.h"
#include "platform/render/post/HeightFogPass.h"
#include "platform/render/post/MotionBlurPass.h"
#include "platform/render/post/OcclusionPass.h"
#include "platform/render/post/PostStackManager.h"
#include "platform/render/post/PostStackPass.h"

namespace torvane::platform::render {

// The game's full-screen effects for each camera: occlusion, height fog, depth of field,
// bloom and motion blur, in that order whatever the volumes' order, each while the camera's
// settings have it on and its shader was found. The active ones run through the manager's
// two ping-pong targets; a lone effect gets the copy pass after it. Occlusion right before
// the fog, and bloom right before motion blur, are folded into that next pass (their last
// full-screen step done by its shader). Reflection cameras get none: a mirrored view would
// blur with the main camera's motion and be graded twice.
class PostStackFeature final : public ScriptableRendererFeature {
public:
    explicit PostStackFeature(const ShaderLibrary& shaders);

    void AddRenderPasses(ScriptableRenderer& renderer, const RenderingData& data) override;

    PostStackManager targetManager;
    PostStackPass postStackPass;
    std::vector<IPostStackPass*> allPasses;
    std::vector<IPostStackPass*> activePasses;
    std::vector<ScriptableRenderPass*> standalonePasses;

    OcclusionPass& occlusionPass() { return *_occlusion; }
    HeightFogPass& heightFogPass() { return *_heightFog; }
    DepthOfFieldPass& depthOfFieldPass() { return *_depthOfField; }
    BloomDualPass& bloomPass() { return *_bloom; }
    MotionBlurPass& motionBlurPass() { return *_motionBlur; }

private:
    void FoldPasses();

    std::unique_ptr<OcclusionPass> _occlusion;
    std::unique_ptr<HeightFogPass> _heightFog;
    std::unique_ptr<DepthOfFieldPass> _depthOfField;
    std::unique_ptr<BloomDualPass> _bloom;
    std::unique_ptr<MotionBlurPass> _motionBlur;
};

// One camera's frame of the stack: publishes the camera's depth and clip planes for the
// passes that read the depth, then runs the feature's passes over the camera's colour.
void RenderPostStack(PostStackFeature& feature, ScriptableRenderContext& context, const RenderingData& data,
                     const RenderTargetIdentifier& colorTarget, const RenderTargetIdentifier& depthTexture);

}  // namespace torvane::platform::render
