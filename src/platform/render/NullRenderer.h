#pragma once

#include "platform/render/Renderer.h"

namespace torvane::platform::render {

// Draws nothing and counts what it was asked to draw: the renderer of the server and of
// tests that check logic only.
class NullRenderer final : public Renderer {
public:
    struct Counts {
        int frames = 0;
        int clears = 0;
        int meshes = 0;
        int instancedDraws = 0;
        std::size_t instances = 0;
        // Of plain and instanced mesh draws together, each instance counted.
        std::size_t meshTriangles = 0;
        int batches = 0;
        std::size_t batchTriangles = 0;
    };

    void BeginFrame(int width, int height, std::shared_ptr<RenderTarget> target = nullptr) override;
    void SetViewport(const PixelRect&) override {}
    void Clear(std::optional<engine::Color> color, bool depth) override;
    using Renderer::DrawMesh;
    void DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material& material, const MaterialPropertySet* overrides,
                  const engine::Matrix4x4& model, const engine::Matrix4x4& viewProjection) override;
    void DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, const Material& material, const MaterialPropertySet* overrides,
                           std::span<const engine::Vector4> instances, int stride, const engine::Matrix4x4& viewProjection) override;
    void DrawBatch(const Batch2D& batch) override;
    std::shared_ptr<RenderTarget> SwitchTarget(std::shared_ptr<RenderTarget> target) override {
        std::swap(target, _target);
        return target;
    }
    // The target drawn into now; null: the frame's own.
    const std::shared_ptr<RenderTarget>& currentTarget() const { return _target; }
    void SetInvertCulling(bool) override {}
    // A clear picture of the frame's size.
    PixelImage ReadPixels() override { return PixelImage(_frameWidth, _frameHeight); }
    void EndFrame() override {}

    const Counts& counts() const { return _counts; }

private:
    Counts _counts;
    std::shared_ptr<RenderTarget> _target;
};

}  // namespace torvane::platform::render
