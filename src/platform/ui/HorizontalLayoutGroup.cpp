/*
 * Places the active children side by side from the left and measures how wide such a row wants to
 * be. ApplyLayout and preferredWidth choose a child's width by the same test, so the measured
 * width matches the row as laid out. Measuring can recurse: a nested row is asked for its own
 * preferred width, which in turn asks its children.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/LayoutChildren.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace torvane::platform::ui {

using engine::Vector2;

void HorizontalLayoutGroup::SetPadding(int left, int right) {
    paddingLeft = left;
    paddingRight = right;
    ApplyLayout();
}

float HorizontalLayoutGroup::PreferredWidthOf(RectTransform& child) {
    // The order of these checks is the priority: an enabled layout element with a non-negative
    // width overrides a nested row, which comes before a text.
    if (auto* element = child.GetComponent<LayoutElement>(); element && element->enabled() && element->preferredWidth >= 0.0f) {
        return element->preferredWidth;
    }
    if (auto* row = child.GetComponent<HorizontalLayoutGroup>(); row && row->enabled()) return row->preferredWidth();
    if (auto* text = child.GetComponent<Text>(); text && text->enabled()) return text->preferredWidth();
    return child.size().x;
}

float HorizontalLayoutGroup::PreferredHeightOf(RectTransform& child) {
    if (auto* element = child.GetComponent<LayoutElement>(); element && element->enabled() && element->preferredHeight >= 0.0f) {
        return element->preferredHeight;
    }
    return child.size().y;
}

float HorizontalLayoutGroup::preferredWidth() const {
    float width = static_cast<float>(paddingLeft + paddingRight);
    int count = 0;
    ForEachActiveChild(*transform(), [&](RectTransform& child) {
        width += childControlWidth ? PreferredWidthOf(child) : child.size().x;
        ++count;
    });
    // The lower bound of 0 keeps an empty row from subtracting a spacing.
    return width + spacing * static_cast<float>(std::max(count - 1, 0));
}

void HorizontalLayoutGroup::ApplyLayout() {
    const Vector2 own = RectTransform::Of(*entity()).size();
    const float available = own.y - static_cast<float>(paddingTop + paddingBottom);
    float x = static_cast<float>(paddingLeft);
    ForEachActiveChild(*transform(), [&](RectTransform& child) {
        const float width = childControlWidth ? PreferredWidthOf(child) : child.size().x;
        const float height = childControlHeight ? available : PreferredHeightOf(child);
        // Distance from the padded top down to the child. With 100 available and a height of 40,
        // Top gives 0, Middle 30 and Bottom 60; a child taller than the space gets a negative
        // value for the last two and sticks out above.
        float below = 0.0f;
        if (childAlignment == ChildAlignment::Middle) below = (available - height) * 0.5f;
        if (childAlignment == ChildAlignment::Bottom) below = available - height;
        const Vector2 pivot = child.pivot();
        child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child.SetSizeDelta({width, height});
        child.SetAnchoredPosition({x + width * pivot.x, -(static_cast<float>(paddingTop) + below) - height * (1.0f - pivot.y)});
        x += width + spacing;
    });
}

}  // namespace torvane::platform::ui
