#pragma once

#include <memory>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Ref.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/CanvasRenderer.h"

namespace torvane::views {

// Shows the object's skinned mesh inside the UI canvas: while enabled it bakes the skinned
// renderer's current pose into a mesh of its own, every frame so that an animated model stays
// current, and hands it with the renderer's material to the object's canvas renderer; it
// clears the slot when disabled.
class UISkinnedMeshRenderer final : public platform::engine::Behaviour {
public:
    UISkinnedMeshRenderer() = default;
    // A copy bakes into a mesh of its own, not into the original's.
    UISkinnedMeshRenderer(const UISkinnedMeshRenderer& other) : Behaviour(other) {}

protected:
    void Awake() override;
    void OnEnable() override { Send(); }
    void Update() override { Send(); }
    void OnDisable() override;

private:
    void Send();

    platform::engine::Ref<platform::ui::CanvasRenderer> _canvasRenderer;
    platform::engine::Ref<platform::render::SkinnedMeshRenderer> _skinnedMeshRenderer;
    std::shared_ptr<platform::render::Mesh> _mesh = std::make_shared<platform::render::Mesh>("Baked skinned mesh");
    std::shared_ptr<platform::render::Material> _material;
};

}  // namespace torvane::views
