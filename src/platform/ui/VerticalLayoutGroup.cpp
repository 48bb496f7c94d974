/*
 * Stacks the active children downward with one running offset, and sums the same per-child heights
 * for the preferred height, so the two agree on the room a child takes.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutChildren.h"
#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

using engine::Vector2;

float VerticalLayoutGroup::preferredHeight() const {
    float height = static_cast<float>(paddingTop + paddingBottom);
    int count = 0;
    ForEachActiveChild(*transform(), [&](RectTransform& child) {
        height += HorizontalLayoutGroup::PreferredHeightOf(child);
        ++count;
    });
    // Three children have two gaps; the max keeps an empty group from subtracting a spacing.
    return height + spacing * static_cast<float>(std::max(count - 1, 0));
}

void VerticalLayoutGroup::ApplyLayout() {
    const Vector2 own = RectTransform::Of(*entity()).size();
    const float available = own.x - static_cast<float>(paddingLeft + paddingRight);
    float y = static_cast<float>(paddingTop);
    ForEachActiveChild(*transform(), [&](RectTransform& child) {
        const float width = childControlWidth ? available : child.size().x;
        const float height = HorizontalLayoutGroup::PreferredHeightOf(child);
        const Vector2 pivot = child.pivot();
        child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child.SetSizeDelta({width, height});
        // Down is negative from the top-left anchor, and the position is that of the pivot: at y =
        // 10, a child 20 high with pivot y 0.5 gets -10 - 20 * 0.5 = -20.
        child.SetAnchoredPosition({static_cast<float>(paddingLeft) + width * pivot.x, -y - height * (1.0f - pivot.y)});
        y += height + spacing;
    });
}

}  // namespace torvane::platform::ui
