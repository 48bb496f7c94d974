#pragma once

#include "platform/engine/math/Vector3.h"

namespace torvane {

// One point of a race line.
class TrackPoint {
public:
    // Marks the first, middle and last point of each curve of the line.
    enum class CurvePoint { None = 0, Init = 1, Middle = 2, Last = 3 };

    platform::engine::Vector3 Point;
    // The line's direction at the point.
    platform::engine::Vector3 Direction;
    // Degrees the line turns over the next metres (how many is an authoring choice).
    float AngleForNextpoints = 0.0f;
    CurvePoint curvePoint = CurvePoint::None;
    // Index in the authored line before pruning.
    int OriginalIndex = 0;
    // Index in this line.
    int PrunedIndex = 0;
};

}  // namespace torvane
