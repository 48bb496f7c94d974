#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/ui/LayoutController.h"

namespace torvane::platform::ui {

class RectTransform;

// Lays the active children out in a row from the left: `padding` inside the own rectangle,
// `spacing` between children. With childControlWidth a child takes its preferred width (a
// layout element's, a label's text width, a nested row's), else it keeps its own; with
// childControlHeight it takes the padded height, else its layout element's preferred height
// or its own. Children are pinned to the top left (their anchors are driven).
// The canvas runs it each frame before placing; SetPadding and ApplyLayout run it at once.
class HorizontalLayoutGroup final : public engine::Behaviour, public LayoutController {
public:
    enum class ChildAlignment { Top, Middle, Bottom };

    int paddingLeft = 0;
    int paddingRight = 0;
    int paddingTop = 0;
    int paddingBottom = 0;
    float spacing = 0.0f;
    ChildAlignment childAlignment = ChildAlignment::Top;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void SetPadding(int left, int right);
    void ApplyLayout() override;
    // The padded sum of the children's widths and spacing.
    float preferredWidth() const;

    // What a layout asks of a child: its layout element's width, its text's, its own row's, or
    // its current width.
    static float PreferredWidthOf(RectTransform& child);
    // Its layout element's height, or its current height.
    static float PreferredHeightOf(RectTransform& child);
};

}  // namespace torvane::platform::ui
