/*
 * Checks the safe area every frame and rewrites the panel's offsets only when its value in canvas
 * units differs from the last one seen. Refresh compares and ApplySafeArea writes; both need a
 * canvas and the panel found in Awake, and do nothing without them. Calling ApplySafeArea directly
 * skips the comparison and leaves the remembered area untouched.
 */
#include "views/SafeAreaFitter.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "views/SafeAreaUtils.h"

namespace torvane::views {

using platform::engine::Vector2;
using platform::ui::Rect;

void SafeAreaFitter::Awake() { _panel = &platform::ui::RectTransform::Of(*entity()); }

platform::ui::Canvas* SafeAreaFitter::FindCanvas() {
    // Walks from this entity up through its parents to the nearest canvas and remembers it, so the
    // search is repeated only while the reference is empty.
    if (!canvas) {
        for (auto* transform = entity()->transform(); transform; transform = transform->parent()) {
            if (auto* found = transform->entity()->GetComponent<platform::ui::Canvas>()) {
                canvas = found;
                break;
            }
        }
    }
    return canvas.Get();
}

Rect SafeAreaFitter::MultiplyScaleFactor(Rect safeArea) const {
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Pixels become canvas units by division: at a scale factor of 2, a width of 1000 pixels gives
    // 500.
    return {safeArea.x / scale, safeArea.y / scale, safeArea.width / scale, safeArea.height / scale};
}

void SafeAreaFitter::Refresh() {
    auto* screen = FindCanvas();
    if (!screen || !_panel) return;
    const Rect safe = MultiplyScaleFactor(SafeAreaUtils::GetSafeArea(*screen));
    if (safe.x == _lastSafeArea.x && safe.y == _lastSafeArea.y && safe.width == _lastSafeArea.width &&
        safe.height == _lastSafeArea.height) {
        return;
    }
    _lastSafeArea = safe;
    ApplySafeArea();
}

void SafeAreaFitter::ApplySafeArea() {
    auto* screen = FindCanvas();
    auto* panel = _panel.Get();
    if (!screen || !panel) return;
    const float scale = screen->scaleFactor();
    // Only the new insets are in pixels; the offsets kept are canvas units already.
    Vector2 min = panel->offsetMin();
    Vector2 max = panel->offsetMax();
    const Vector2 horizontal = SafeAreaUtils::HorizontalOffset(*screen);
    const Vector2 vertical = SafeAreaUtils::VerticalOffset(*screen);
    const float rightInset = horizontal.x / scale;
    const float leftInset = horizontal.y / scale;
    const float topInset = vertical.x / scale;
    const float bottomInset = vertical.y / scale;
    // Inward is negative for the max offsets and positive for the min ones. A top inset of 88
    // pixels at scale 2 gives max.y = -44, or 44 when reversed.
    if (top.enabled) max.y = top.reverse ? topInset : -topInset;
    if (right.enabled) max.x = right.reverse ? rightInset : -rightInset;
    if (bottom.enabled) min.y = bottom.reverse ? -bottomInset : bottomInset;
    if (left.enabled) min.x = left.reverse ? -leftInset : leftInset;
    panel->SetOffsetMin(min);
    panel->SetOffsetMax(max);
}

}  // namespace torvane::views
