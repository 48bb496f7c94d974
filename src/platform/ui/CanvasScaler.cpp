/*
 * Derives a canvas's scale factor from its screen size and a reference resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/ui/Canvas.h"

namespace torvane::platform::ui {

// Blends the two ratios as logarithms, so doubling one and halving the other cancel out at weight
// 0.5. A 2560 x 720 screen against 1280 x 720 gives logs 1 and 0, so weight 0.5 yields about 1.41.
float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight, engine::Vector2 reference, float match) {
    if (screenWidth <= 0 || screenHeight <= 0 || !(reference.x > 0.0f) || !(reference.y > 0.0f)) return 1.0f;
    const float weight = std::clamp(std::isfinite(match) ? match : 0.5f, 0.0f, 1.0f);
    const float logWidth = std::log2(static_cast<float>(screenWidth) / reference.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * weight);
}

void CanvasScaler::Apply() {
    auto* canvas = entity()->GetComponent<Canvas>();
    if (!canvas) return;
    const float factor = ScaleFactorFor(canvas->screenWidth(), canvas->screenHeight(), referenceResolution, matchWidthOrHeight);
    // An unchanged factor is skipped to spare placing the root again.
    if (factor != canvas->scaleFactor()) canvas->SetScaleFactor(factor);
}

}  // namespace torvane::platform::ui
