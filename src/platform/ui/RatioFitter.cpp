/*
 * Sizes a rectangle to a width-over-height ratio through its RectTransform. ApplyLayout either
 * derives one side from the other and returns, or picks the largest fit or smallest cover of the
 * parent's room and writes it as stretched anchors plus a size difference.
 */
#include "platform/ui/RatioFitter.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

void RatioFitter::ApplyLayout() {
    if (!(aspectRatio > 0.0f) || !std::isfinite(aspectRatio)) return;
    RectTransform& rect = RectTransform::Of(*entity());
    const engine::Vector2 size = rect.size();
    switch (aspectMode) {
        case AspectMode::None: return;
        case AspectMode::WidthControlsHeight: rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.x / aspectRatio); return;
        case AspectMode::HeightControlsWidth: rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.y * aspectRatio); return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: break;
    }
    const RectTransform* parent = rect.parentRect();
    if (!parent) return;
    const engine::Vector2 room = parent->size();
    if (room.x <= 0.0f || room.y <= 0.0f) return;
    // The comparison asks whether the width is the tighter side, and covering flips the answer. In
    // a 200 x 100 room at ratio 1, fitting gives 100 x 100 and covering gives 200 x 200.
    const bool widthBound = (room.x / room.y < aspectRatio) == (aspectMode == AspectMode::FitInParent);
    const engine::Vector2 wanted =
        widthBound ? engine::Vector2(room.x, room.x / aspectRatio) : engine::Vector2(room.y * aspectRatio, room.y);
    // Stretched over the whole parent, then grown or shrunk by the difference.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta(wanted - room);
}

}  // namespace torvane::platform::ui
