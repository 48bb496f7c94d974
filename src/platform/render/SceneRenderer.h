#pragma once

#include "platform/render/Renderer.h"

namespace torvane::platform::render {

// The 3D pass of a frame: every enabled camera on an active object, lowest depth first (ties
// in creation order), clears its viewport as its flags say and draws every enabled mesh
// renderer. Answers how many cameras drew.
int RenderScene(Renderer& renderer);

}  // namespace torvane::platform::render
