#pragma once

#include <optional>

#include "simulation/track/TrackPoint.h"

namespace torvane {

// The first, middle and last point of one curve of a race line; a point the line does not
// mark is absent.
class TrackCurve {
public:
    TrackCurve(std::optional<TrackPoint> init, std::optional<TrackPoint> mid, std::optional<TrackPoint> last)
        : Init(std::move(init)), Mid(std::move(mid)), Last(std::move(last)) {}

    std::optional<TrackPoint> Init;
    std::optional<TrackPoint> Mid;
    std::optional<TrackPoint> Last;

    bool IsComplete() const { return Init && Mid && Last; }
};

}  // namespace torvane
