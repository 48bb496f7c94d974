#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "simulation/track/ArtSlot.h"
#include "simulation/track/TrackBezierCoords.h"
#include "simulation/track/Vector3Int.h"

namespace torvane {

// One authored piece of a track, in whole numbers: positions in metres, angles in degrees,
// handle lengths (curvatures) in hundredths of a metre. Headings are measured in the
// horizontal plane from +x toward +z; slopes are the elevation of the direction of travel.
struct TrackSegment {
    using Vector3 = platform::engine::Vector3;
    using Vector4 = platform::engine::Vector4;
    using Matrix4x4 = platform::engine::Matrix4x4;

    std::int32_t _id = 0;
    std::vector<ArtSlot> _artSlots;
    Vector3Int _startPosition;
    std::int32_t _startTilt = 0;
    // Tilt of the first handle (absolute, not relative to the start tilt).
    std::int32_t _startTiltTangent = 0;
    std::int32_t _startSlope = 0;
    std::int32_t _startCurvature = 0;
    std::int32_t _startAngle = 0;
    Vector3Int _endPosition;
    std::int32_t _endTilt = 0;
    std::int32_t _endTiltTangent = 0;
    std::int32_t _endSlope = 0;
    std::int32_t _endAngle = 0;
    std::int32_t _endCurvature = 0;
    // Widths and offsets in metres; their tangents are relative to the end values.
    std::int32_t _startWidth = 0;
    std::int32_t _startWidthTangent = 0;
    std::int32_t _endWidth = 0;
    std::int32_t _endWidthTangent = 0;
    std::int32_t _startOffset = 0;
    std::int32_t _startOffsetTangent = 0;
    std::int32_t _endOffset = 0;
    std::int32_t _endOffsetTangent = 0;

    TrackSegment() = default;
    // A straight piece of defaultLength metres continuing last, with one default art slot.
    TrackSegment(const TrackSegment& last, std::int32_t defaultArtKit, std::int32_t defaultArtObject, std::int32_t defaultLength);

    // Writes the four control coordinates P0..P3 into entries 0 to 3; fewer entries throw
    // std::out_of_range.
    void Bezier(std::span<TrackBezierCoords> bezier) const;
    // The four control positions with w = 0.
    void Bezier(std::span<Vector4> bezier) const;
    // The matrix whose columns are the four control positions with w = 0.
    Matrix4x4 Bezier() const;

    // The unit direction of a heading and a slope, both degrees.
    static Vector3 Direction(float angle, float slope);
};

}  // namespace torvane
