#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/ui/LayoutController.h"

namespace torvane::platform::ui {

// Keeps its rectangle at `aspectRatio` (width over height): one side follows the other, or
// the rectangle fits inside its parent's or covers it, centred on its anchors' middle.
class RatioFitter final : public engine::Behaviour, public LayoutController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode = AspectMode::None;
    // Positive values only; others leave the rectangle as it is.
    float aspectRatio = 1.0f;

    void ApplyLayout() override;
    int layoutPass() const override { return 1; }
};

}  // namespace torvane::platform::ui
