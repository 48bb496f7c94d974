#include "platform/render/NullRenderer.h"

namespace torvane::platform::render {

void NullRenderer::BeginFrame(int width, int height, std::shared_ptr<RenderTarget> target) {
    frameWidth_ = target ? target->width() : width;
    frameHeight_ = target ? target->height() : height;
    ++counts_.frames;
}

void NullRenderer::Clear(std::optional<engine::Color>, bool) { ++counts_.clears; }

void NullRenderer::DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material&, const MaterialPropertySet*, const engine::Matrix4x4&,
                            const engine::Matrix4x4&) {
    if (mesh) ++counts_.meshes;
}

void NullRenderer::DrawBatch(const Batch2D& batch) {
    ++counts_.batches;
    counts_.batchTriangles += batch.indices().size() / 3;
}

}  // namespace torvane::platform::render
