#pragma once

#include "simulation/EngineTypes.h"

namespace torvane {

// An axis-aligned area of the screen in pixels, from its lower-left to its upper-right corner.
struct ScreenRect {
    Vector2 min;
    Vector2 max;
    // Off rectangles enclose nothing.
    bool active = true;

    // Edges included: the test of the control areas.
    bool Contains(Vector2 point) const { return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y; }
    // Edges excluded: the test of the finger tracker's ignore rectangles.
    bool StrictlyEncloses(Vector2 point) const {
        return active && point.x > min.x && point.x < max.x && point.y > min.y && point.y < max.y;
    }
};

}  // namespace torvane
