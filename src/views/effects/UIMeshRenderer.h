#pragma once

#include <memory>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasRenderer.h"

namespace torvane::views {

// Shows the mesh of the object's mesh renderer inside the UI canvas: while enabled it hands
// the renderer's mesh and material to the object's canvas renderer, again every frame so that
// a mesh changed at run time stays current, and clears the slot when disabled. The mesh
// renderer itself is best left disabled, so that no 3D camera draws the mesh a second time.
class UIMeshRenderer final : public platform::engine::Behaviour {
public:
    UIMeshRenderer() = default;
    // A copy keeps a material of its own for its slot, not the original's.
    UIMeshRenderer(const UIMeshRenderer& other) : Behaviour(other) {}

protected:
    void Awake() override;
    void OnEnable() override { Send(); }
    void Update() override { Send(); }
    void OnDisable() override;

private:
    void Send();

    platform::engine::Ref<platform::ui::CanvasRenderer> _canvasRenderer;
    platform::engine::Ref<platform::render::MeshRenderer> _meshRenderer;
    std::shared_ptr<platform::render::Material> _material;
};

}  // namespace torvane::views
