#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Vector2.h"
#include "platform/ui/LayoutController.h"

namespace torvane::platform::ui {

// Lays the active children out in cells of one size, row by row from the top left, inside
// `padding`. Flexible fits as many columns as the width takes (at least one); a fixed count
// of columns or rows sets that count and derives the other. Children are pinned to the top
// left (their anchors and sizes are driven).
class GridLayoutGroup final : public engine::Behaviour, public LayoutController {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    int paddingLeft = 0;
    int paddingRight = 0;
    int paddingTop = 0;
    int paddingBottom = 0;
    engine::Vector2 cellSize{100.0f, 100.0f};
    engine::Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void ApplyLayout() override;
    // Columns for `children` cells with the rectangle's current width.
    int ColumnCount(int children) const;
    // The padded height the cells take, for a content fitter or a scroll view's content.
    float preferredHeight() const;
};

}  // namespace torvane::platform::ui
