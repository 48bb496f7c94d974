#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/render/pipeline/CommandBuffer.h"
#include "platform/render/pipeline/RenderBackend.h"
#include "platform/render/pipeline/Volume.h"

namespace torvane::platform::render {

// The camera being drawn, as passes see it.
struct CameraData {
    // Tells cameras apart across frames (the motion-vector pass keeps a matrix per camera).
    std::uint64_t id = 0;
    // The camera's pixel size after the pipeline's render scale.
    int scaledPixelWidth = 0;
    int scaledPixelHeight = 0;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    bool isPreview = false;
    bool isReflection = false;
    engine::Matrix4x4 worldToCamera;
    engine::Matrix4x4 cameraToWorld;
    // OpenGL's clip space: the same for the screen and for a texture.
    engine::Matrix4x4 projection;
    RenderTextureDescriptor targetDescriptor;
    // The settings the volumes give this camera this frame; none: no effect runs.
    const VolumeStack* volumes = nullptr;
};

struct RenderingData {
    CameraData camera;
    // The scene's global fog colour.
    engine::Color fogColor = engine::Color::White();
};

// Where passes submit their work: executes a command buffer on the backend at once, and
// lends pooled buffers.
class ScriptableRenderContext {
public:
    explicit ScriptableRenderContext(RenderBackend& backend, CommandBufferPool& pool) : _backend(backend), _pool(pool) {}

    void ExecuteCommandBuffer(const CommandBuffer& buffer) { _backend.Execute(buffer); }
    CommandBufferPool& pool() { return _pool; }
    RenderBackend& backend() { return _backend; }

private:
    RenderBackend& _backend;
    CommandBufferPool& _pool;
};

// A step of a camera's frame. The renderer calls, for each enqueued pass in order,
// Configure (with the camera target's descriptor) then Execute; once every pass has run,
// FrameCleanup of each pass in the same order. Configure and FrameCleanup record on the
// buffer they are given, which the renderer executes.
class ScriptableRenderPass {
public:
    virtual ~ScriptableRenderPass() = default;
    virtual void Configure(CommandBuffer& /*cmd*/, const RenderTextureDescriptor& /*cameraTarget*/) {}
    virtual void Execute(ScriptableRenderContext& context, const RenderingData& data) = 0;
    virtual void FrameCleanup(CommandBuffer* /*cmd*/) {}
};

class ScriptableRenderer;

// Adds passes to a camera's frame, asked once per camera.
class ScriptableRendererFeature {
public:
    virtual ~ScriptableRendererFeature() = default;
    virtual void AddRenderPasses(ScriptableRenderer& renderer, const RenderingData& data) = 0;
};

// Runs one camera's frame of the features' passes on a render context.
class ScriptableRenderer {
public:
    // The camera's colour target: what the first pass reads and the last writes.
    void SetCameraColorTarget(RenderTargetIdentifier target) { _cameraColorTarget = std::move(target); }
    const RenderTargetIdentifier& cameraColorTarget() const { return _cameraColorTarget; }
    void EnqueuePass(ScriptableRenderPass* pass) { _queue.push_back(pass); }
    const std::vector<ScriptableRenderPass*>& queue() const { return _queue; }

    // Asks every feature for its passes, then runs them.
    void Render(std::span<ScriptableRendererFeature* const> features, ScriptableRenderContext& context, const RenderingData& data);

private:
    RenderTargetIdentifier _cameraColorTarget;
    std::vector<ScriptableRenderPass*> _queue;
};

}  // namespace torvane::platform::render
