#pragma once

#include "platform/engine/core/Behaviour.h"

namespace torvane::platform::ui {

// Sizes its own rectangle to its content: the row, column or grid laid out on it, or its
// label's text.
class ContentSizeFitter final : public engine::Behaviour {
public:
    bool fitWidth = true;
    bool fitHeight = false;

    void ApplyLayout();
};

}  // namespace torvane::platform::ui
