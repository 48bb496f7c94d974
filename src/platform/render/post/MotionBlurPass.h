#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/render/post/PostStackPass.h"
#include "platform/render/post/PostStackSettings.h"

namespace torvane::platform::render {

// Draws each frame's per-pixel motion into a two-channel half-float target of half the
// camera's size, published as "_MotionVector": the camera's own motion for the whole frame
// from the depth and the previous frame's view-projection, then the moving objects through
// their "MotionVector" shader passes. Not part of the chain; it runs before it.
class MotionVectorPass final : public ScriptableRenderPass {
public:
    static constexpr const char* ShaderTagIdName = "MotionVector";
    static constexpr const char* PreviousVPIdName = "_PreviousVP";
    static constexpr const char* MotionVectorTexName = "_MotionVector";
    static constexpr const char* TextureName = "_MotionVectorTexture";
    static constexpr const char* ShaderName = "Hidden/MotionVectors";
    // The vectors at half the camera's size, read bilinearly so that the blur's edges do not
    // step: the motion of neighbouring pixels hardly differs, and the target's clear, depth and
    // camera-motion pass cost a quarter.
    static constexpr int Downsample = 2;

    MotionVectorPass(const ShaderLibrary& shaders, unsigned layerMask);

    void Configure(CommandBuffer& cmd, const RenderTextureDescriptor& cameraTarget) override;
    void Execute(ScriptableRenderContext& context, const RenderingData& data) override;
    void FrameCleanup(CommandBuffer* cmd) override;

    // The matrix the camera's next frame will compare with; none before its first frame.
    const engine::Matrix4x4* PreviousVP(std::uint64_t camera) const;
    void ForgetCamera(std::uint64_t camera) { _previousVP.erase(camera); }

private:
    std::unique_ptr<PassMaterial> _cameraMotion;
    unsigned _layerMask;
    int _textureWidth = 0;
    int _textureHeight = 0;
    bool _textureRequested = false;
    // Per camera: a matrix shared by all would give each camera the motion of the one drawn before it.
    std::map<std::uint64_t, engine::Matrix4x4> _previousVP;
};

// Motion blur along the motion vectors, last in the chain.
class MotionBlurPass final : public PostStackEffectPass {
public:
    static constexpr const char* ShaderName = "PostProcess/MotionBlur";
    static constexpr const char* ProfilerTag = "Render Motion Blur";

    explicit MotionBlurPass(const ShaderLibrary& shaders) : PostStackEffectPass(shaders, ShaderName), _MotionVectorPass(shaders, ~0u) {}

    void AddRenderPasses(const VolumeStack& volumes, std::vector<IPostStackPass*>& activePasses,
                         std::vector<ScriptableRenderPass*>& standalonePasses) override;
    void Execute(ScriptableRenderContext& context, const RenderingData& data) override;

    MotionVectorPass& motionVectorPass() { return _MotionVectorPass; }

    const MotionBlur* _MotionBlur = nullptr;
    // The bloom pass before it left its glow to this one (pass 2), this frame.
    bool bloomFolded = false;
    float bloomIntensity = 0.0f;

private:
    MotionVectorPass _MotionVectorPass;
};

}  // namespace torvane::platform::render
