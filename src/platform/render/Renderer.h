#pragma once

#include <memory>
#include <optional>
#include <span>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertySet.h"
#include "platform/render/Mesh.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"

namespace torvane::platform::render {

// Draws frames. One frame: BeginFrame, then any mix of viewports, clears, meshes and 2D
// batches in the order they should appear, then EndFrame. The GL renderer draws with the
// context current on the calling thread; the null renderer (server, logic tests) only counts.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Draws into `target`, or the window's own framebuffer of that size when null.
    virtual void BeginFrame(int width, int height, std::shared_ptr<RenderTarget> target = nullptr) = 0;
    virtual void SetViewport(const PixelRect& viewport) = 0;
    // Clears the viewport: the colour when given, the depth when asked.
    virtual void Clear(std::optional<engine::Color> color, bool depth) = 0;
    // A mesh with depth test, placed by `model` and seen through `viewProjection`; `overrides`
    // (one renderer's own properties) win over the material's.
    virtual void DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material& material, const MaterialPropertySet* overrides,
                          const engine::Matrix4x4& model, const engine::Matrix4x4& viewProjection) = 0;
    void DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material& material, const engine::Matrix4x4& model,
                  const engine::Matrix4x4& viewProjection) {
        DrawMesh(mesh, material, nullptr, model, viewProjection);
    }
    // One mesh drawn once per instance in a single call. `instances` holds `stride` vectors per
    // instance (4 to 8): the columns of its model matrix, then its own vectors, which the shader
    // reads from vertex inputs 5 onwards (the columns at 5 to 8, the rest from 9); the renderer
    // sets "_ViewProjection".
    virtual void DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, const Material& material, const MaterialPropertySet* overrides,
                                   std::span<const engine::Vector4> instances, int stride, const engine::Matrix4x4& viewProjection) = 0;
    static constexpr int kMinInstanceStride = 4;
    static constexpr int kMaxInstanceStride = 8;
    // From now on draws into `target`, or the frame's own picture when null, the viewport set
    // to all of it; answers the target drawn into until now (null: the frame's own).
    virtual std::shared_ptr<RenderTarget> SwitchTarget(std::shared_ptr<RenderTarget> target) = 0;
    // Turns every triangle's facing over while set, for materials that cull back faces: a
    // mirrored view's triangles wind the other way.
    virtual void SetInvertCulling(bool invert) = 0;
    // A 2D batch over the whole frame, in pixels, blended, with no depth test.
    virtual void DrawBatch(const Batch2D& batch) = 0;
    // What the frame holds now.
    virtual PixelImage ReadPixels() = 0;
    virtual void EndFrame() = 0;

    int frameWidth() const { return _frameWidth; }
    int frameHeight() const { return _frameHeight; }

protected:
    int _frameWidth = 0;
    int _frameHeight = 0;
};

}  // namespace torvane::platform::render
