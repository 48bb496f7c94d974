#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertySet.h"
#include "platform/render/Mesh.h"

namespace torvane::platform::render {

// Draws a mesh with a material at its object's pose, for every camera.
class MeshRenderer final : public engine::Behaviour {
public:
    MeshRenderer();
    MeshRenderer(const MeshRenderer& other);
    MeshRenderer& operator=(const MeshRenderer&) = delete;
    ~MeshRenderer() override;

    // Every renderer not yet reclaimed, active or not, in the order the world walks its
    // objects: a frame draws from here instead of searching every object three times.
    static const std::vector<MeshRenderer*>& All();

    std::shared_ptr<const Mesh> mesh;
    Material material{Shader::Unlit()};

    // This renderer's own properties, drawn over the material's.
    const MaterialPropertySet& propertySet() const { return _propertySet; }
    void SetPropertySet(MaterialPropertySet set) { _propertySet = std::move(set); }
    // Changed in place, for what sets its properties every frame.
    MaterialPropertySet& EditPropertySet() { return _propertySet; }

private:
    MaterialPropertySet _propertySet;
};

}  // namespace torvane::platform::render
