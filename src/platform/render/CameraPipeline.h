#pragma once

#include <functional>

#include "platform/engine/core/Event.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace torvane::platform::render {

// Draws cameras one at a time on a renderer: raises BeginCameraRendering, then clears the
// camera's viewport (all of its target texture when it has one) as its flags say and draws
// the scene through it. A handler of the notice may render another camera at once, into
// that camera's own target (a mirror's view).
class CameraPipeline {
public:
    // Draws the scene as the camera sees it; the renderer already draws where the camera does.
    using SceneDraw = std::function<void(Renderer& renderer, const Camera& camera, const engine::Matrix4x4& viewProjection)>;

    // Without a scene draw: every mesh renderer on the camera's layers.
    explicit CameraPipeline(Renderer& renderer, SceneDraw draw = {});

    static engine::Event<CameraPipeline&, Camera&>& BeginCameraRendering();

    void Render(Camera& camera);
    Renderer& renderer() { return _renderer; }

private:
    Renderer& _renderer;
    SceneDraw _draw;
};

}  // namespace torvane::platform::render
