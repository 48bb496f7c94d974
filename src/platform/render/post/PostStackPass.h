#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/pipeline/PassMaterial.h"
#include "platform/render/pipeline/RenderPass.h"
#include "platform/render/post/PostStackManager.h"

namespace torvane::platform::render {

class IPostStackPass;

// What a pass of the chain answers: whether it runs this frame, and its place in the chain.
class IPostStackPass {
public:
    virtual ~IPostStackPass() = default;
    // Appends itself (and what it depends on) when it is to run for the camera's settings.
    virtual void AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                                 std::vector<ScriptableRenderPass*>& standalonePasses) = 0;
    virtual ScriptableRenderPass* Setup(PostStackManager& manager, PostStackPassOrder order) = 0;
    virtual void SetFolded(bool folded) = 0;
    virtual bool IsFolded() const = 0;
};

// The common part of the chain's passes: the manager, the order, the configure step, and
// the frame clean-up of the ping-pong targets.
//
// A folded pass runs just before the pass it is folded into, with that pass's order: it
// reads the same source, draws only its own targets and leaves its last full-screen step to
// the next pass's shader, so the chain neither flips nor makes or frees targets for it.
// Each full-screen pass is a large share of a software renderer's frame.
class PostStackChainPass : public ScriptableRenderPass, public IPostStackPass {
public:
    ScriptableRenderPass* Setup(PostStackManager& manager, PostStackPassOrder order) override {
        targetManager = &manager;
        passOrder = order;
        return this;
    }
    void SetFolded(bool value) override { folded = value; }
    bool IsFolded() const override { return folded; }
    void Configure(CommandBuffer& cmd, const RenderTextureDescriptor& cameraTarget) override {
        if (targetManager != nullptr && !folded) targetManager->Configure(cmd, cameraTarget, passOrder);
    }
    void FrameCleanup(CommandBuffer* cmd) override {
        ReleaseOwnTargets(cmd);
        if (targetManager != nullptr && !folded) targetManager->FrameCleanup(cmd, passOrder);
    }

    PostStackManager* targetManager = nullptr;
    PostStackPassOrder passOrder = PostStackPassOrder::First;
    bool folded = false;

protected:
    virtual void ReleaseOwnTargets(CommandBuffer* /*cmd*/) {}
    // Makes `target` the destination of the next blit, its old contents dropped; answers
    // where the blit then draws.
    static RenderTargetIdentifier BlitDstDiscardContent(CommandBuffer& cmd, const RenderTargetIdentifier& target) {
        cmd.SetRenderTarget(target);
        return CurrentActiveTarget;
    }
    // Takes the pooled buffer, lets `record` fill it, submits and returns it, then moves the chain on.
    template <class Record>
    void Run(ScriptableRenderContext& context, std::string_view bufferName, Record&& record) {
        CommandBuffer* cmd = context.pool().Get(std::string(bufferName));
        record(*cmd, targetManager->GetSource(passOrder), targetManager->GetTarget(passOrder));
        context.ExecuteCommandBuffer(*cmd);
        context.pool().Release(cmd);
        if (!folded) targetManager->FlipBuffers(passOrder);
    }
};

// The plain copy appended when exactly one effect runs, so that the chain still ends in the
// camera's target.
class PostStackPass final : public PostStackChainPass {
public:
    void AddRenderPasses(const VolumeStack&, std::vector<IPostStackPass*>& activePasses, std::vector<ScriptableRenderPass*>&) override {
        activePasses.push_back(this);
    }
    void Execute(ScriptableRenderContext& context, const RenderingData& data) override;
};

// An effect of the chain: its material from its shader (none when the shader is missing,
// and the effect then never runs).
class PostStackEffectPass : public PostStackChainPass {
public:
    const PassMaterial* material() const { return _material.get(); }
    PassMaterial* material() { return _material.get(); }

protected:
    PostStackEffectPass(const ShaderLibrary& shaders, std::string_view shaderName);
    std::unique_ptr<PassMaterial> _material;
};

}  // namespace torvane::platform::render
