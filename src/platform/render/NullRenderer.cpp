/*
 * Turns draw calls into running totals that add up over the renderer's whole life, so a caller
 * wanting one frame's figures compares before and after.
 */
#include "platform/render/NullRenderer.h"

namespace torvane::platform::render {

void NullRenderer::BeginFrame(int width, int height, std::shared_ptr<RenderTarget> target) {
    // A target's size wins over the given one, so ReadPixels answers a picture as large as the
    // target.
    _frameWidth = target ? target->width() : width;
    _frameHeight = target ? target->height() : height;
    // Drops a target left switched in by the previous frame, so this one starts on its own
    // picture.
    _target.reset();
    ++_counts.frames;
}

void NullRenderer::Clear(std::optional<engine::Color>, bool) { ++_counts.clears; }

void NullRenderer::DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material&, const MaterialPropertySet*, const engine::Matrix4x4&,
                            const engine::Matrix4x4&) {
    if (!mesh) return;
    ++_counts.meshes;
    _counts.meshTriangles += mesh->indices().size() / 3;
}

void NullRenderer::DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, const Material&, const MaterialPropertySet*,
                                     std::span<const engine::Vector4> instances, int stride, const engine::Matrix4x4&) {
    if (!mesh || stride < kMinInstanceStride || stride > kMaxInstanceStride || instances.size() < static_cast<std::size_t>(stride)) return;
    // Vectors short of a whole instance are dropped: 10 at stride 4 count as 2 instances.
    const std::size_t count = instances.size() / static_cast<std::size_t>(stride);
    ++_counts.instancedDraws;
    _counts.instances += count;
    _counts.meshTriangles += count * (mesh->indices().size() / 3);
}

void NullRenderer::DrawBatch(const Batch2D& batch) {
    ++_counts.batches;
    _counts.batchTriangles += batch.indices().size() / 3;
}

}  // namespace torvane::platform::render
