#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/ui/CanvasModifier.h"

namespace torvane::platform::ui {

// Cuts everything drawn below its object to the object's rectangle (axis-aligned), and
// keeps pointer hits outside it from reaching what is below.
class RectMask final : public engine::Behaviour, public CanvasModifier {};

}  // namespace torvane::platform::ui
