#pragma once

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Component.h"
#include "platform/ui/CanvasModifier.h"

namespace torvane::platform::ui {

// Fades and blocks a whole subtree: its alpha multiplies every graphic below it, and with
// blocksRaycasts off nothing below it takes pointer hits.
class CanvasGroup final : public engine::Component, public CanvasModifier {
public:
    float alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : _alpha; }
    bool interactable = true;
    bool blocksRaycasts = true;

private:
    float _alpha = 1.0f;
};

}  // namespace torvane::platform::ui
