#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace torvane::platform::render {

// On a camera's object: draws that camera in place of the scene pass's plain draw, so that a
// scene can run its own pipeline (its full-screen effects) over the camera. The scene pass has
// already set nothing up for the camera: the viewport, clearing and drawing are its own.
class CustomCameraRender : public engine::Behaviour {
public:
    virtual void RenderCamera(Renderer& renderer, Camera& camera) = 0;
};

}  // namespace torvane::platform::render
