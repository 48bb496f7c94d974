#include "views/effects/UISkinnedMeshRenderer.h"

#include "platform/engine/core/Entity.h"

namespace torvane::views {

void UISkinnedMeshRenderer::Awake() {
    _canvasRenderer = GetComponent<platform::ui::CanvasRenderer>();
    _skinnedMeshRenderer = GetComponent<platform::render::SkinnedMeshRenderer>();
}

void UISkinnedMeshRenderer::Send() {
    auto* slot = _canvasRenderer.Get();
    auto* source = _skinnedMeshRenderer.Get();
    if (!slot || !source) return;
    source->BakeMesh(*_mesh);
    slot->SetMesh(_mesh);
    // As for the plain mesh renderer: the material is held by value there, so the slot gets a
    // copy kept here and refreshed in place.
    if (_material) {
        *_material = source->material;
    } else {
        _material = std::make_shared<platform::render::Material>(source->material);
    }
    slot->SetMaterial(_material);
}

void UISkinnedMeshRenderer::OnDisable() {
    if (auto* slot = _canvasRenderer.Get()) slot->Clear();
}

}  // namespace torvane::views
