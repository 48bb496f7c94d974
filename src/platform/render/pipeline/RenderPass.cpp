/*
 * Runs one camera's frame: collects the passes, configures and executes each in turn, then cleans
 * up.
 */
#include "platform/render/pipeline/RenderPass.h"

namespace torvane::platform::render {

void ScriptableRenderer::Render(std::span<ScriptableRendererFeature* const> features, ScriptableRenderContext& context,
                                const RenderingData& data) {
    _queue.clear();
    for (ScriptableRendererFeature* feature : features) feature->AddRenderPasses(*this, data);
    if (_queue.empty()) return;
    CommandBuffer* cmd = context.pool().Get("Configure");
    // The loop walks the queue itself, so a pass must not enqueue another while it runs.
    for (ScriptableRenderPass* pass : _queue) {
        pass->Configure(*cmd, data.camera.targetDescriptor);
        context.ExecuteCommandBuffer(*cmd);
        // Emptied before the buffer is recorded on again, or the next submission would repeat
        // these commands.
        cmd->Clear();
        pass->Execute(context, data);
    }
    cmd->SetName("FrameCleanup");
    // A second loop, so that what an earlier pass made is still there for later passes to read.
    for (ScriptableRenderPass* pass : _queue) {
        pass->FrameCleanup(cmd);
        context.ExecuteCommandBuffer(*cmd);
        cmd->Clear();
    }
    context.pool().Release(cmd);
    _queue.clear();
}

}  // namespace torvane::platform::render
