/*
 * Colours seats from the sector above them by changing one property in each seat renderer's block
 * and leaving the others as they were.
 */
#include "presentation/audience/AudienceSeat.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace torvane {

void AudienceSeat::UpdateSeatParams(platform::engine::Color color, platform::render::MaterialPropertySet& block) {
    auto* renderer = GetComponent<platform::render::MeshRenderer>();
    if (renderer == nullptr) return;
    block = renderer->propertySet();
    block.SetColor(kColor, color);
    renderer->SetPropertySet(block);
}

void AudienceSector::UpdateParams() {
    // A sector nested in another returns without painting, so the colour does not depend on which
    // of them starts first.
    for (const platform::engine::Transform* up = transform()->parent(); up != nullptr; up = up->parent()) {
        if (up->entity()->GetComponent<AudienceSector>() != nullptr) return;
    }
    platform::render::MaterialPropertySet block;
    for (AudienceSeat* seat : entity()->GetComponentsInChildren<AudienceSeat>(false)) {
        if (seat->isActiveAndEnabled()) seat->UpdateSeatParams(seatColor, block);
    }
}

}  // namespace torvane
