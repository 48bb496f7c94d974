/*
 * Draws the track from a stored copy of its points: the setters keep their input and mark the
 * vertices dirty, and PopulateMesh turns each pair of neighbouring points into a rectangle.
 */
#include "presentation/hud/MinimapLine.h"

#include <cmath>

namespace torvane {

using platform::engine::Vector2;
using platform::ui::UIVertex;

void MinimapLine::SetPositions(const std::vector<Vector2>& points) {
    _points = points;
    SetVerticesDirty();
}

void MinimapLine::SetWidth(float width) {
    if (!std::isfinite(width) || width <= 0.0f) return;
    _width = width;
    SetVerticesDirty();
}

void MinimapLine::PopulateMesh(const platform::ui::Rect&, std::vector<UIVertex>& vertices) {
    const platform::engine::Color32 color(this->color());
    const float half = _width * 0.5f;
    const auto vertex = [&](Vector2 p) {
        UIVertex v;
        v.position = {p.x, p.y, 0.0f};
        v.color = color;
        vertices.push_back(v);
    };
    for (std::size_t i = 1; i < _points.size(); ++i) {
        const Vector2 a = _points[i - 1];
        const Vector2 b = _points[i];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Repeated points have no direction and would divide by zero; the negated test also skips
        // a NaN length.
        if (!(length > 0.0f)) continue;
        // Each segment runs half a width past both ends, so the joints leave no gaps.
        const Vector2 along{dx / length * half, dy / length * half};
        const Vector2 side{-along.y, along.x};
        const Vector2 start{a.x - along.x, a.y - along.y};
        const Vector2 end{b.x + along.x, b.y + along.y};
        // From (0, 0) to (10, 0) at width 4, along is (2, 0) and side is (0, 2), so the corners
        // are (-2, -2), (-2, 2), (12, 2) and (12, -2).
        vertex({start.x - side.x, start.y - side.y});
        vertex({start.x + side.x, start.y + side.y});
        vertex({end.x + side.x, end.y + side.y});
        vertex({end.x - side.x, end.y - side.y});
    }
}

}  // namespace torvane
