/*
 * Draws a menu camera through the look loaded for its scene, or through the plain camera pipeline
 * while none has been loaded. The shared options are handed over inside Load, so the program sets
 * them before it.
 */
#include "presentation/scene/ScenePostStackCamera.h"

#include "platform/render/SceneRenderer.h"

namespace torvane {

ScenePostStack::Options& ScenePostStackCamera::DefaultOptions() {
    static ScenePostStack::Options options;
    return options;
}

void ScenePostStackCamera::Load(const std::string& sceneFolder, const std::string& role) {
    _look = ScenePostStack::Load(sceneFolder, DefaultOptions());
    _role = role;
}

void ScenePostStackCamera::RenderCamera(platform::render::Renderer& renderer, platform::render::Camera& camera) {
    // Both paths below draw through this, so the camera's culling mask holds with or without a
    // look.
    const auto draw = [](platform::render::Renderer& to, const platform::render::Camera& seen,
                         const platform::engine::Matrix4x4& viewProjection) {
        platform::render::DrawRenderers(to, viewProjection, seen.cullingMask);
    };
    if (!_look) {
        platform::render::CameraPipeline(renderer, draw).Render(camera);
        return;
    }
    _look->Render(renderer, camera, _role, draw);
}

}  // namespace torvane
