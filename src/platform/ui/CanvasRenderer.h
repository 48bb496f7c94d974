#pragma once

#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/ui/CanvasModifier.h"

namespace torvane::platform::ui {

// A slot on a UI object for a mesh made elsewhere (a model shown in a menu). The canvas draws
// it where the object's graphic would be drawn, after it and before the children: the mesh's
// triangles in the object's local space, flattened onto the canvas in draw order (no depth
// test), textured with the material's main texture and tinted by its colour and the vertex
// colours. The material's own shader is not used inside the canvas.
class CanvasRenderer final : public engine::Component, public CanvasModifier {
public:
    void SetMesh(std::shared_ptr<const render::Mesh> mesh) { _mesh = std::move(mesh); }
    void SetMaterial(std::shared_ptr<const render::Material> material) { _material = std::move(material); }
    // Nothing is drawn until a mesh is set again.
    void Clear();

    const std::shared_ptr<const render::Mesh>& mesh() const { return _mesh; }
    const std::shared_ptr<const render::Material>& material() const { return _material; }

private:
    std::shared_ptr<const render::Mesh> _mesh;
    std::shared_ptr<const render::Material> _material;
};

}  // namespace torvane::platform::ui
