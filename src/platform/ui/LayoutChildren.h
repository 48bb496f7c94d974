#pragma once

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

// The children a layout group arranges: the active ones, in sibling order.
template <class Visit>
void ForEachActiveChild(const engine::Transform& parent, Visit visit) {
    for (int i = 0; i < parent.childCount(); ++i) {
        engine::Transform* child = parent.GetChild(i);
        if (!child->entity()->activeSelf()) continue;
        visit(RectTransform::Of(*child->entity()));
    }
}

}  // namespace torvane::platform::ui
