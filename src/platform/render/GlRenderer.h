#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/Renderer.h"

namespace torvane::platform::render {

// The OpenGL 3.3 core renderer. Build it with a context current (OffscreenContext or Window)
// and use it only while that context lives. CPU resources (meshes, textures, shaders) keep
// their GPU copies here, made on first use, re-sent when their version moves and released
// once the resource itself is gone.
class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void BeginFrame(int width, int height, std::shared_ptr<RenderTarget> target = nullptr) override;
    void SetViewport(const PixelRect& viewport) override;
    void Clear(std::optional<engine::Color> color, bool depth) override;
    using Renderer::DrawMesh;
    void DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material& material, const MaterialPropertySet* overrides,
                  const engine::Matrix4x4& model, const engine::Matrix4x4& viewProjection) override;
    void DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, const Material& material, const MaterialPropertySet* overrides,
                           std::span<const engine::Vector4> instances, int stride, const engine::Matrix4x4& viewProjection) override;
    void DrawBatch(const Batch2D& batch) override;
    PixelImage ReadPixels() override;
    void EndFrame() override;
    std::shared_ptr<RenderTarget> SwitchTarget(std::shared_ptr<RenderTarget> target) override;
    void SetInvertCulling(bool invert) override { _invertCulling = invert; }

    // The GL objects of a target (made now if they are not yet), for passes that draw into
    // it or read it outside this renderer.
    struct TargetObjects {
        unsigned framebuffer = 0;
        unsigned color = 0;
        unsigned depth = 0;
    };
    TargetObjects ObjectsOf(const std::shared_ptr<const RenderTarget>& target);
    // The frame's own picture: the target given to BeginFrame, or the window's (all zero).
    TargetObjects FrameObjects();

    // "OpenGL <version> on <renderer>".
    static std::string Description();

private:
    template <class T>
    struct Cached {
        std::weak_ptr<const T> owner;
        std::uint64_t version = 0;
        unsigned name = 0;
    };
    struct CachedMesh {
        std::weak_ptr<const Mesh> owner;
        std::uint64_t version = 0;
        unsigned vertexArray = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
    };
    struct CachedTarget {
        std::weak_ptr<const RenderTarget> owner;
        unsigned framebuffer = 0;
        unsigned color = 0;
        unsigned depth = 0;
    };

    unsigned ProgramFor(const std::shared_ptr<const Shader>& shader);
    unsigned TextureFor(const std::shared_ptr<const Texture>& texture);
    const CachedMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
    unsigned FramebufferFor(const std::shared_ptr<const RenderTarget>& target);
    // Sets the material's properties on the program (overrides win); answers the first texture
    // unit left free.
    int ApplyProperties(unsigned program, const Material& material, const MaterialPropertySet* overrides);
    void ReleaseUnused();

    std::unordered_map<const Shader*, std::pair<std::shared_ptr<const Shader>, unsigned>> _programs;
    std::unordered_set<const Shader*> _brokenShaders;
    std::unordered_map<const Texture*, Cached<Texture>> _textures;
    std::unordered_map<const Mesh*, CachedMesh> _meshes;
    std::unordered_map<const RenderTarget*, CachedTarget> _targets;
    unsigned _whiteTexture = 0;
    unsigned _batchArray = 0;
    unsigned _batchVertices = 0;
    unsigned _batchIndices = 0;
    unsigned _instanceBuffer = 0;
    std::shared_ptr<RenderTarget> _currentTarget;
    std::shared_ptr<RenderTarget> _frameTarget;
    int _windowWidth = 0;
    int _windowHeight = 0;
    bool _invertCulling = false;
    PixelRect _viewport;
    std::vector<std::uint8_t> _readBack;
    bool _reportedError = false;
};

}  // namespace torvane::platform::render
