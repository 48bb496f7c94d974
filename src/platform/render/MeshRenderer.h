#pragma once

#include <memory>

#include "platform/engine/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace torvane::platform::render {

// Draws a mesh with a material at its object's pose, for every camera.
class MeshRenderer final : public engine::Behaviour {
public:
    std::shared_ptr<const Mesh> mesh;
    Material material{Shader::Unlit()};
};

}  // namespace torvane::platform::render
