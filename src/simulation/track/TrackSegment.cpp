/*
 * Builds the authored piece that continues another one and turns a piece's whole-number fields
 * into the four control points of a cubic curve. The constructor takes over the end of the
 * previous piece and works out an end point straight ahead in the horizontal plane. The three
 * Bezier overloads form a chain: the matrix form calls the Vector4 form, which calls the
 * coordinate form, so the geometry is worked out in one place.
 */
#include "simulation/track/TrackSegment.h"

#include <cmath>
#include <stdexcept>

namespace torvane {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

TrackSegment::TrackSegment(const TrackSegment& last, std::int32_t defaultArtKit, std::int32_t defaultArtObject, std::int32_t defaultLength)
    : _id(last._id + 1),
      _startPosition(last._endPosition),
      _startTilt(last._endTilt),
      // The same slope on both sides of the joint keeps the joint smooth.
      _startSlope(last._endSlope),
      _startCurvature(1000),
      _startAngle(last._endAngle),
      _endTilt(last._endTilt),
      _endSlope(0),
      _endAngle(last._endAngle),
      _endCurvature(1000) {
    _artSlots.emplace_back(defaultArtKit, defaultArtObject, Vector3::Zero(), Vector3::Zero(), Vector3::One());
    const float angle = static_cast<float>(_startAngle) * kDegreesToRadians;
    // Cosine and sine are held in thousandths, cut toward zero, so the end point can be worked out
    // in whole numbers. At 45 degrees both are 707.
    const auto cosine = static_cast<std::int32_t>(std::cos(angle) * 1000.0f);
    const auto sine = static_cast<std::int32_t>(std::sin(angle) * 1000.0f);
    // Multiplying before dividing matters, since 707 / 1000 alone would give 0. A length of 50 at
    // 45 degrees gives 50 * 707 / 1000 = 35, so a start of (10, 0, 20) ends at (45, 0, 55). The
    // height stays that of the start, whatever the start slope.
    _endPosition = {_startPosition.x + defaultLength * cosine / 1000, _startPosition.y, _startPosition.z + defaultLength * sine / 1000};
}

TrackSegment::Vector3 TrackSegment::Direction(float angle, float slope) {
    const float a = angle * kDegreesToRadians;
    // The slope is turned into an angle from the vertical: slope 0 gives 90 degrees and a level
    // direction, slope 90 gives 0 and (0, 1, 0).
    const float e = (90.0f - slope) * kDegreesToRadians;
    return {std::cos(a) * std::sin(e), std::cos(e), std::sin(a) * std::sin(e)};
}

void TrackSegment::Bezier(std::span<TrackBezierCoords> bezier) const {
    if (bezier.size() < 4) {
        throw std::out_of_range("Index was outside the bounds of the array.");
    }
    const Vector3 p0 = _startPosition.ToVector3();
    const Vector3 p3 = _endPosition.ToVector3();
    const Vector3 p1 =
        p0 + Direction(static_cast<float>(_startAngle), static_cast<float>(_startSlope)) * (static_cast<float>(_startCurvature) * 0.01f);
    // The end direction is negated because this handle lies behind the end point. With heading 0,
    // slope 0, curvature 1000 and an end at x = 50, it sits at x = 40.
    const Vector3 p2 =
        p3 + (-Direction(static_cast<float>(_endAngle), static_cast<float>(_endSlope))) * (static_cast<float>(_endCurvature) * 0.01f);
    const auto radians = [](std::int32_t degrees) { return static_cast<float>(degrees) * kDegreesToRadians; };
    bezier[0] = {p0.x, p0.y, p0.z, radians(_startTilt), static_cast<float>(_startWidth), static_cast<float>(_startOffset)};
    // The tilt tangent is used as it stands, while the width and offset tangents are added to
    // their base: width 12 with tangent -2 gives 10 here.
    bezier[1] = {p1.x,
                 p1.y,
                 p1.z,
                 radians(_startTiltTangent),
                 static_cast<float>(_startWidth + _startWidthTangent),
                 static_cast<float>(_startOffset + _startOffsetTangent)};
    bezier[2] = {p2.x,
                 p2.y,
                 p2.z,
                 radians(_endTiltTangent),
                 static_cast<float>(_endWidth + _endWidthTangent),
                 static_cast<float>(_endOffset + _endOffsetTangent)};
    bezier[3] = {p3.x, p3.y, p3.z, radians(_endTilt), static_cast<float>(_endWidth), static_cast<float>(_endOffset)};
}

void TrackSegment::Bezier(std::span<Vector4> bezier) const {
    TrackBezierCoords coords[4];
    Bezier(std::span<TrackBezierCoords>(coords));
    // The coordinates went into a local array, so a span that is too short throws before any of
    // its entries is written.
    if (bezier.size() < 4) {
        throw std::out_of_range("Index was outside the bounds of the array.");
    }
    for (int i = 0; i < 4; ++i) {
        bezier[static_cast<std::size_t>(i)] = Vector4(coords[i].WorldPoint(), 0.0f);
    }
}

TrackSegment::Matrix4x4 TrackSegment::Bezier() const {
    Vector4 columns[4];
    Bezier(std::span<Vector4>(columns));
    return Matrix4x4(columns[0], columns[1], columns[2], columns[3]);
}

}  // namespace torvane
