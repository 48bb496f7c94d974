/*
 * Arranges the active children in equal cells and reports the height those cells need. ColumnCount
 * is the shared decision: ApplyLayout and preferredHeight both pass it the current number of
 * active children, so the reported height agrees with the rows placed. No row count is kept; a
 * child's cell follows from its running index.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/LayoutChildren.h"

namespace torvane::platform::ui {

namespace {

int ActiveChildren(const engine::Transform& parent) {
    int count = 0;
    ForEachActiveChild(parent, [&](RectTransform&) { ++count; });
    return count;
}

}  // namespace

int GridLayoutGroup::ColumnCount(int children) const {
    const int fixed = std::max(constraintCount, 1);
    switch (constraint) {
        case Constraint::FixedColumnCount: return fixed;
        // Rounds up so that no child is left over: 7 children in 3 rows give (7 + 2) / 3 = 3
        // columns.
        case Constraint::FixedRowCount: return std::max(1, (children + fixed - 1) / fixed);
        case Constraint::Flexible: break;
    }
    const float width = RectTransform::Of(*entity()).size().x - static_cast<float>(paddingLeft + paddingRight);
    const float pitch = cellSize.x + spacing.x;
    if (pitch <= 0.0f) return 1;
    // The last column has no gap after it, so one spacing is added first: width 320, cells of 100
    // and spacing 10 give 330 / 110 = 3.
    return std::max(1, static_cast<int>(std::floor((width + spacing.x) / pitch)));
}

float GridLayoutGroup::preferredHeight() const {
    const int children = ActiveChildren(*transform());
    const int rows = children == 0 ? 0 : (children + ColumnCount(children) - 1) / ColumnCount(children);
    return static_cast<float>(paddingTop + paddingBottom) + static_cast<float>(rows) * cellSize.y +
           static_cast<float>(std::max(rows - 1, 0)) * spacing.y;
}

void GridLayoutGroup::ApplyLayout() {
    const int columns = ColumnCount(ActiveChildren(*transform()));
    int index = 0;
    ForEachActiveChild(*transform(), [&](RectTransform& child) {
        const int column = index % columns;
        const int row = index / columns;
        const engine::Vector2 pivot = child.pivot();
        child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child.SetSizeDelta(cellSize);
        const float left = static_cast<float>(paddingLeft) + static_cast<float>(column) * (cellSize.x + spacing.x);
        const float top = static_cast<float>(paddingTop) + static_cast<float>(row) * (cellSize.y + spacing.y);
        child.SetAnchoredPosition({left + cellSize.x * pivot.x, -top - cellSize.y * (1.0f - pivot.y)});
        ++index;
    });
}

}  // namespace torvane::platform::ui
