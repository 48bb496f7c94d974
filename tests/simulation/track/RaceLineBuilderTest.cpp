/*
 * Builds centre lines from straights and arcs and checks the race line derived from them. The
 * points go through Directions first, and Build takes both to mark the curves, thin the points and
 * measure the angle ahead. One metre between input points keeps the expected positions easy to
 * work out. The last test takes the offsets of the shortest path on their own, from centres,
 * lateral vectors and limits of matching length.
 */
#include "simulation/track/RaceLineBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simulation/track/RaceLineTracker.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::Vector3;
using CurvePoint = TrackPoint::CurvePoint;

constexpr float kPi = 3.14159265f;

// Points every metre: a straight along +x, then arcs of the given radii and signed angles
// (positive turns toward +z), each followed by a straight.
std::vector<Vector3> Polyline(std::initializer_list<std::pair<float, float>> arcs, float straight = 60.0f) {
    std::vector<Vector3> points;
    Vector3 position;
    float heading = 0.0f;
    const auto walk = [&](float length, float turnPerMetre) {
        // A point is stored before the move, so the next walk starts where this one ended without
        // a duplicate. Lengths round up to whole metres: a quarter circle of radius 40 is 62.8 m
        // and takes 63 steps.
        for (float d = 0.0f; d < length; d += 1.0f) {
            points.push_back(position);
            position += Vector3(std::cos(heading), 0.0f, std::sin(heading));
            heading += turnPerMetre;
        }
    };
    walk(straight, 0.0f);
    for (const auto& [radius, degrees] : arcs) {
        const float radians = degrees * kPi / 180.0f;
        walk(std::fabs(radians) * radius, radians > 0 ? 1.0f / radius : -1.0f / radius);
        walk(straight, 0.0f);
    }
    // The walks leave out their end position, so the end of the last straight is added here.
    points.push_back(position);
    return points;
}

std::vector<CurvePoint> Markers(const std::vector<TrackPoint>& line) {
    std::vector<CurvePoint> markers;
    for (const TrackPoint& point : line) {
        if (point.curvePoint != CurvePoint::None) markers.push_back(point.curvePoint);
    }
    return markers;
}

TEST(RaceLineBuilderTest, OneCurveGetsInitMiddleAndLast) {
    const auto points = Polyline({{40.0f, 90.0f}});
    const auto line = RaceLineBuilder::Build(points, RaceLineBuilder::Directions(points, false), false);
    EXPECT_EQ(Markers(line), (std::vector{CurvePoint::Init, CurvePoint::Middle, CurvePoint::Last}));
    std::optional<TrackPoint> init, mid, last;
    for (const TrackPoint& point : line) {
        if (point.curvePoint == CurvePoint::Init) init = point;
        if (point.curvePoint == CurvePoint::Middle) mid = point;
        if (point.curvePoint == CurvePoint::Last) last = point;
    }
    // The arc runs from x = 60 for a quarter circle about (60, 0, 40).
    EXPECT_NEAR(init->Point.x, 60.0f, 6.0f);
    EXPECT_NEAR((mid->Point - Vector3(60, 0, 40)).Magnitude(), 40.0f, 0.5f);
    // The radius is worked out from just the three marked points, so it depends on where they fall
    // along the arc; hence the wide tolerance.
    EXPECT_NEAR(RaceLineTracker::GetCurveRadius(TrackCurve(init, mid, last)), 40.0f, 6.0f);
}

TEST(RaceLineBuilderTest, SBendIsTwoCurvesAndGentleBendsAreNone) {
    const auto sBend = Polyline({{40.0f, 60.0f}, {40.0f, -60.0f}}, 20.0f);
    // Two opposite turns must not merge into one curve, which would give three markers instead of
    // six.
    EXPECT_EQ(Markers(RaceLineBuilder::Build(sBend, RaceLineBuilder::Directions(sBend, false), false)).size(), 6u);
    // The sweep turns 30 degrees but with a radius of 400 m, and the kink below has a radius of 40
    // m but turns just 5 degrees. Neither enough angle nor a tight radius makes a curve by itself.
    const auto sweep = Polyline({{400.0f, 30.0f}});
    EXPECT_TRUE(Markers(RaceLineBuilder::Build(sweep, RaceLineBuilder::Directions(sweep, false), false)).empty());
    const auto kink = Polyline({{40.0f, 5.0f}});
    EXPECT_TRUE(Markers(RaceLineBuilder::Build(kink, RaceLineBuilder::Directions(kink, false), false)).empty());
}

TEST(RaceLineBuilderTest, StraightsAreThinnedAndIndicesKept) {
    const auto points = Polyline({{40.0f, 90.0f}});
    const auto line = RaceLineBuilder::Build(points, RaceLineBuilder::Directions(points, false), false);
    EXPECT_LT(line.size(), points.size() / 2);
    EXPECT_EQ(line.front().OriginalIndex, 0);
    EXPECT_EQ(line.back().OriginalIndex, static_cast<int>(points.size()) - 1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(line[i].PrunedIndex, static_cast<int>(i));
        // OriginalIndex leads back to the unthinned input, so a kept point must be an exact copy
        // and not an average of its neighbours.
        EXPECT_EQ(line[i].Point, points[static_cast<std::size_t>(line[i].OriginalIndex)]);
        if (i > 0) {
            EXPECT_LE((line[i].Point - line[i - 1].Point).Magnitude(), 10.0f + 1e-3f);
            // One metre of this arc turns 1/40 rad, about 1.43 degrees, which fits into the 2
            // degrees allowed on top of 3.
            EXPECT_LE(Vector3::Angle(line[i].Direction, line[i - 1].Direction), 3.0f + 2.0f);
        }
    }
    // The angle over the next 20 m: nothing on the first straight, most inside the curve.
    EXPECT_NEAR(line.front().AngleForNextpoints, 0.0f, 1e-3f);
    float largest = 0.0f;
    for (const TrackPoint& point : line) largest = std::max(largest, point.AngleForNextpoints);
    // 20 m on a radius of 40 m turn 0.5 rad, or 28.6 degrees. The upper bound of 34.4 degrees
    // leaves room for a window of up to 24 m.
    EXPECT_GE(largest, 20.0f / 40.0f * 180.0f / kPi - 0.5f);
    EXPECT_LE(largest, 24.0f / 40.0f * 180.0f / kPi);
}

TEST(RaceLineBuilderTest, ShortestPathHugsTheInsideWithinItsLimits) {
    const auto centres = Polyline({{40.0f, 90.0f}});
    const auto directions = RaceLineBuilder::Directions(centres, false);
    std::vector<Vector3> laterals;
    // For a direction of +x this cross product is +z, so positive offsets lie on the side toward
    // which the arc turns.
    for (const Vector3& direction : directions) laterals.push_back(Vector3::Cross(direction, Vector3::Up()).Normalized());
    const std::vector<float> limits(centres.size(), 4.0f);
    const auto offsets = RaceLineBuilder::ShortestPathOffsets(centres, laterals, limits, false);
    ASSERT_EQ(offsets.size(), centres.size());
    // On an open line both ends stay on the centre line, although the limits would let them move.
    EXPECT_EQ(offsets.front(), 0.0f);
    EXPECT_EQ(offsets.back(), 0.0f);
    for (const float offset : offsets) EXPECT_LE(std::fabs(offset), 4.0f);
    // At the middle of the left-hand arc the line keeps to the inside (+lateral) at the limit.
    const std::size_t middle = 60 + static_cast<std::size_t>(40.0f * kPi / 4.0f);
    EXPECT_NEAR(offsets[middle], 4.0f, 0.1f);
}

}  // namespace
}  // namespace torvane
