/*
 * Renders one camera at a time: notice first, then target, viewport, clear and scene draw, and
 * last the renderer's target and viewport are put back.
 */
#include "platform/render/CameraPipeline.h"

#include "platform/render/SceneRenderer.h"

namespace torvane::platform::render {

CameraPipeline::CameraPipeline(Renderer& renderer, SceneDraw draw) : _renderer(renderer), _draw(std::move(draw)) {
    if (!_draw) {
        _draw = [](Renderer& to, const Camera& camera, const engine::Matrix4x4& viewProjection) {
            DrawRenderers(to, viewProjection, camera.cullingMask);
        };
    }
}

engine::Event<CameraPipeline&, Camera&>& CameraPipeline::BeginCameraRendering() {
    // One event serves all pipelines, so a handler tells them apart by the pipeline it is passed.
    static engine::Event<CameraPipeline&, Camera&> notice;
    return notice;
}

void CameraPipeline::Render(Camera& camera) {
    // Raised before the target is switched, so a camera rendered by a handler is finished before
    // this one touches the renderer.
    BeginCameraRendering().Invoke(*this, camera);
    const std::shared_ptr<RenderTarget> previous = camera.targetTexture ? _renderer.SwitchTarget(camera.targetTexture) : nullptr;
    const int width = _renderer.frameWidth();
    const int height = _renderer.frameHeight();
    // A target texture is filled whole, whatever the camera's rect says.
    const PixelRect viewport = camera.targetTexture ? PixelRect{0, 0, width, height} : camera.PixelViewport(width, height);
    // An empty viewport draws nothing, which also keeps the aspect below from dividing by zero;
    // the restoring steps still run.
    if (viewport.width > 0 && viewport.height > 0) {
        _renderer.SetViewport(viewport);
        switch (camera.clearFlags) {
            case Camera::ClearFlags::Color: _renderer.Clear(camera.backgroundColor, true); break;
            case Camera::ClearFlags::Depth: _renderer.Clear(std::nullopt, true); break;
            case Camera::ClearFlags::Nothing: break;
        }
        const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
        _draw(_renderer, camera, camera.ProjectionMatrix(aspect) * camera.worldToCameraMatrix());
    }
    if (camera.targetTexture) _renderer.SwitchTarget(previous);
    _renderer.SetViewport({0, 0, _renderer.frameWidth(), _renderer.frameHeight()});
}

}  // namespace torvane::platform::render
