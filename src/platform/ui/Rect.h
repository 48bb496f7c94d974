/*
 * Holds a plain rectangle value whose far edges are computed from corner and size, so changing x
 * or y moves the whole rectangle.
 */
#pragma once

#include <algorithm>

#include "platform/engine/math/Vector2.h"

namespace torvane::platform::ui {

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    engine::Vector2 min() const { return {x, y}; }
    engine::Vector2 max() const { return {x + width, y + height}; }
    engine::Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    engine::Vector2 size() const { return {width, height}; }
    // The left and bottom edges count as inside, the right and top ones do not, so a point on the
    // border of two adjoining rectangles belongs to just one of them.
    bool Contains(engine::Vector2 point) const { return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height; }

    static Rect MinMax(engine::Vector2 min, engine::Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    // The overlap, empty (zero size) when there is none.
    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.x, b.x);
        const float y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.width, b.x + b.width);
        const float y1 = std::min(a.y + a.height, b.y + b.height);
        // The clamp matters for rectangles that lie apart: spans 0..10 and 20..30 give x0 = 20 and
        // x1 = 10, so a width of 0 instead of -10.
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    friend bool operator==(const Rect& a, const Rect& b) = default;
};

}  // namespace torvane::platform::ui
