#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/pipeline/RenderBackend.h"

namespace torvane::platform::render {

// Carries command buffers out on the OpenGL 3.3 context current on the calling thread.
// Temporaries come from a pool keyed by size, format, filter and depth, so that a frame
// asking for the same targets as the last makes none. A temporary, a target the backend
// made, or a texture it was given is sampled by its name; a global texture names one of
// them. Blits are one full-screen triangle with depth test, blending and culling off.
//
// The default colour format is half-float RGBA for a high dynamic range, else 8-bit RGBA:
// Mesa's software rasteriser reads and writes 8 bits fastest, so a scene lit within 0..1 runs
// its chain in 8 bits.
class GlCommandBackend final : public RenderBackend {
public:
    struct TargetTextures {
        unsigned framebuffer = 0;
        unsigned color = 0;
        unsigned depth = 0;
        int width = 0;
        int height = 0;
    };

    explicit GlCommandBackend(bool highDynamicRange = true);
    ~GlCommandBackend() override;
    GlCommandBackend(const GlCommandBackend&) = delete;
    GlCommandBackend& operator=(const GlCommandBackend&) = delete;

    void Execute(const CommandBuffer& buffer) override;

    // A target the backend owns until it is destroyed or made again: colour of that format,
    // and a depth texture when asked (published as "<name>Depth").
    const TargetTextures& CreateTarget(const std::string& name, int width, int height, RenderTextureFormat format, bool depthTexture);
    // Someone else's framebuffer and textures under a name (the renderer's camera target).
    void RegisterTarget(const std::string& name, const TargetTextures& target);
    void RegisterTexture(const std::string& name, unsigned texture, int width, int height);
    void Forget(const std::string& name);
    // The named target's colour, RGBA floats, rows from the bottom.
    std::vector<float> ReadPixels(const std::string& name) const;
    // Replaces a target's colour with RGBA floats, rows from the bottom.
    void Upload(const std::string& name, const std::vector<float>& rgba);
    // Replaces a target's depth with window depths in 0..1, rows from the bottom.
    void UploadDepth(const std::string& name, const std::vector<float>& depth);
    const TargetTextures* Find(const std::string& name) const;

    // Draws the scene's objects for a DrawRenderers command (the pass tag, the layer mask,
    // the view and projection last set); none set: nothing is drawn.
    std::function<void(const std::string& passTag, unsigned layerMask, const engine::Matrix4x4& view, const engine::Matrix4x4& projection)>
        drawRenderers;

    // Temporaries made since the backend began: a steady frame makes none.
    int temporariesCreated() const { return _created; }

private:
    struct Temporary {
        TargetTextures textures;
        RenderTextureDescriptor descriptor;
        FilterMode filter = FilterMode::Point;
    };
    struct Program {
        unsigned name = 0;
        std::vector<std::string> samplers;
    };

    void Get(const command::GetTemporaryRT& command);
    void Release(const std::string& name);
    void Bind(const std::string& name);
    void Blit(const command::Blit& command);
    const Program* ProgramFor(const std::shared_ptr<const PassShader>& shader, int pass);
    unsigned TextureNamed(const std::string& name) const;

    std::map<std::string, Temporary> _active;
    std::vector<Temporary> _free;
    std::map<std::string, TargetTextures> _owned;
    std::map<std::string, TargetTextures> _registered;
    std::map<std::string, std::string> _globalTextures;
    std::map<std::string, engine::Matrix4x4> _globalMatrices;
    std::map<std::string, float> _globalFloats;
    std::map<std::pair<const PassShader*, int>, std::pair<std::shared_ptr<const PassShader>, Program>> _programs;
    std::map<std::pair<const PassShader*, int>, bool> _broken;
    Program _copy;
    unsigned _emptyArray = 0;
    std::string _bound;
    engine::Matrix4x4 _view;
    engine::Matrix4x4 _projection;
    int _created = 0;
    bool _highDynamicRange;
};

}  // namespace torvane::platform::render
