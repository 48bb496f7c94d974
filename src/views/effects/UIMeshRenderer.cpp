#include "views/effects/UIMeshRenderer.h"

#include <memory>

#include "platform/engine/core/Entity.h"

namespace torvane::views {

void UIMeshRenderer::Awake() {
    _canvasRenderer = GetComponent<platform::ui::CanvasRenderer>();
    _meshRenderer = GetComponent<platform::render::MeshRenderer>();
}

void UIMeshRenderer::Send() {
    auto* slot = _canvasRenderer.Get();
    const auto* source = _meshRenderer.Get();
    if (!slot || !source) return;
    slot->SetMesh(source->mesh);
    // The mesh renderer holds its material by value; the slot gets a copy kept here, refreshed
    // in place every frame.
    if (_material) {
        *_material = source->material;
    } else {
        _material = std::make_shared<platform::render::Material>(source->material);
    }
    slot->SetMaterial(_material);
}

void UIMeshRenderer::OnDisable() {
    if (auto* slot = _canvasRenderer.Get()) slot->Clear();
}

}  // namespace torvane::views
