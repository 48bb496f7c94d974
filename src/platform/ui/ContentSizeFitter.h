#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/ui/LayoutController.h"

namespace torvane::platform::ui {

// Sizes its own rectangle to its content: the row, column or grid laid out on it, or its
// label's text.
class ContentSizeFitter final : public engine::Behaviour, public LayoutController {
public:
    bool fitWidth = true;
    bool fitHeight = false;

    void ApplyLayout() override;
    int layoutPass() const override { return 1; }
};

}  // namespace torvane::platform::ui
