#pragma once

#include "platform/engine/core/Behaviour.h"

namespace torvane::platform::ui {

// The size a layout group gives the object in place of its own; a negative value leaves that
// axis to the group's usual rule.
class LayoutElement final : public engine::Behaviour {
public:
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
};

}  // namespace torvane::platform::ui
