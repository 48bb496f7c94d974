#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/ui/LayoutController.h"

namespace torvane::platform::ui {

class RectTransform;

// Lays the active children out in a column from the top: `padding` inside the own rectangle,
// `spacing` between children. With childControlWidth a child takes the padded width, else it
// keeps its own; a child's height is its layout element's preferred height, else its own.
// Children are pinned to the top left (their anchors are driven). The canvas runs it each
// frame before placing; ApplyLayout runs it at once.
class VerticalLayoutGroup final : public engine::Behaviour, public LayoutController {
public:
    int paddingLeft = 0;
    int paddingRight = 0;
    int paddingTop = 0;
    int paddingBottom = 0;
    float spacing = 0.0f;
    bool childControlWidth = true;

    void ApplyLayout() override;
    // The padded sum of the children's heights and spacing.
    float preferredHeight() const;
};

}  // namespace torvane::platform::ui
