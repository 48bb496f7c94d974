/*
 * Puts a car beside a small closed line with one marked curve and checks what the tracker answers
 * about the road ahead, behind and around it. Compute projects the position onto the line, and the
 * queries start from that projection and its segment. One group walks given distances along the
 * line; the other finds curves and measures their radius, angle and progress. Lines without length
 * or markers, and endless distances, must still give an answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "simulation/track/RaceLineTracker.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::Vector3;
using CurvePoint = TrackPoint::CurvePoint;
using Points = RaceLineTracker::Points;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A closed line: 20 m straight on +x, a left quarter circle of radius 20 about (20, 0, 20)
// marked Init (2), Middle (3), Last (4), then up to (40, 0, 40) and back home.
std::shared_ptr<const Points> CurvedLine() {
    // The middle of the arc lies 45 degrees round the circle, so its x and z are each 20 x
    // sqrt(0.5) = 14.14 from the centre.
    const float s = 20.0f * std::sqrt(0.5f);
    const std::vector<std::pair<Vector3, CurvePoint>> authored = {
        {{0, 0, 0}, CurvePoint::None},   {{10, 0, 0}, CurvePoint::None},
        {{20, 0, 0}, CurvePoint::Init},  {{20 + s, 0, 20 - s}, CurvePoint::Middle},
        {{40, 0, 20}, CurvePoint::Last}, {{40, 0, 30}, CurvePoint::None},
        {{40, 0, 40}, CurvePoint::None}, {{0, 0, 40}, CurvePoint::None}};
    auto points = std::make_shared<Points>();
    for (const auto& [position, marker] : authored) {
        TrackPoint point;
        point.Point = position;
        point.curvePoint = marker;
        points->push_back(point);
    }
    const int n = static_cast<int>(points->size());
    for (int i = 0; i < n; ++i) {
        auto& point = (*points)[static_cast<std::size_t>(i)];
        // The modulo lets the last point aim at the first, as a closed line needs.
        point.Direction = ((*points)[static_cast<std::size_t>((i + 1) % n)].Point - point.Point).Normalized();
        // Storing the index as the angle shows later which authored point a result took its data
        // from.
        point.AngleForNextpoints = static_cast<float>(i);
        point.PrunedIndex = i;
    }
    return points;
}

RaceLineTracker At(Vector3 position) {
    RaceLineTracker tracker(CurvedLine(), position, true);
    tracker.Compute(position);
    return tracker;
}

TEST(RaceLineQueriesTest, PointAheadZeroIsTheCarsOwnProjection) {
    RaceLineTracker tracker = At({5, 0, 2});
    const TrackPoint& point = tracker.GetPointAhead(0.0f);
    EXPECT_EQ(point.Point, Vector3(5, 0, 0));
    // A projected point has its own position but carries the index of the point its segment starts
    // at.
    EXPECT_EQ(point.PrunedIndex, 0);
}

TEST(RaceLineQueriesTest, PointAheadWalksOverSegments) {
    RaceLineTracker tracker = At({5, 0, 2});
    const TrackPoint& point = tracker.GetPointAhead(12.0f);
    // 5 m are already behind the car, so 12 m more end at x = 17, on the segment from 10 to 20.
    // The angle is copied from that segment's start and not interpolated.
    EXPECT_EQ(point.Point, Vector3(17, 0, 0));
    EXPECT_EQ(point.PrunedIndex, 1);
    EXPECT_EQ(point.AngleForNextpoints, 1.0f);
}

TEST(RaceLineQueriesTest, PointAheadReusesOneObject) {
    RaceLineTracker tracker = At({5, 0, 2});
    const TrackPoint& first = tracker.GetPointAhead(1.0f);
    const TrackPoint& second = tracker.GetPointAhead(3.0f);
    EXPECT_EQ(&first, &second);
    // The first reference now shows the second answer, so a caller who needs both has to copy the
    // first.
    EXPECT_EQ(first.Point, Vector3(8, 0, 0));
}

TEST(RaceLineQueriesTest, PointAheadWrapsRoundTheLine) {
    RaceLineTracker tracker = At({5, 0, 2});
    const float length = tracker.TrackLength();
    // A full lap brings the walk back to x = 5, and the remaining 3 m lead to 8. Three laps more
    // or less make no difference.
    EXPECT_EQ(tracker.GetPointAhead(length + 3.0f).Point, Vector3(8, 0, 0));
    EXPECT_EQ(tracker.GetPointAhead(3.0f * length + 3.0f).Point, Vector3(8, 0, 0));
}

TEST(RaceLineQueriesTest, PointAheadEndsOnLinesWithoutLengthAndOnEndlessRequests) {
    // Three points in one place give segments of zero length, on which a walk of 50 m would not
    // use up any distance and must be ended some other way.
    auto points = std::make_shared<Points>(3);
    RaceLineTracker still(points, Vector3::Zero(), true);
    still.Compute({1, 0, 1});
    EXPECT_EQ(still.GetPointAhead(50.0f).Point, Vector3::Zero());
    EXPECT_EQ(still.GetPointBehind(50.0f).Point, Vector3::Zero());
    RaceLineTracker tracker = At({5, 0, 2});
    // An infinite or NaN distance also cannot be used up, and the answer is the car's own
    // projection.
    EXPECT_EQ(tracker.GetPointAhead(kInfinity).Point, Vector3(5, 0, 0));
    EXPECT_EQ(tracker.GetPointAhead(std::numeric_limits<float>::quiet_NaN()).Point, Vector3(5, 0, 0));
}

TEST(RaceLineQueriesTest, PointBehindWalksBack) {
    RaceLineTracker tracker = At({15, 0, 2});
    EXPECT_EQ(tracker.GetPointBehind(3.0f).Point, Vector3(12, 0, 0));
    const TrackPoint& far = tracker.GetPointBehind(20.0f);
    // 15 m lead back to the start and the other 5 m onto the closing segment, which comes down
    // from (0, 0, 40). Walking backward, the index is that of the segment's end, 0, and not of its
    // start, 7.
    EXPECT_EQ(far.Point, Vector3(0, 0, 5));
    EXPECT_EQ(far.PrunedIndex, 0);
}

TEST(RaceLineQueriesTest, ApproachingACurveGivesTheDistanceToItsInitAndItsGeometry) {
    const RaceLineTracker tracker = At({5, 0, 2});
    const RaceLineTracker::CurveInfo curve = tracker.GetCurve();
    EXPECT_EQ(curve.state, CurvePoint::None);
    EXPECT_FLOAT_EQ(curve.distance, 15.0f);
    EXPECT_NEAR(curve.radius, 20.0f, 1e-3f);
    // The curve turns from +x toward +z, and that direction has a negative sign here.
    EXPECT_NEAR(curve.signedAngle, -22.5f, 1e-3f);
    ASSERT_TRUE(curve.init && curve.mid && curve.last);
    EXPECT_EQ(curve.init->PrunedIndex, 2);
    EXPECT_EQ(curve.last->PrunedIndex, 4);
}

TEST(RaceLineQueriesTest, SegmentStartingAtInitIsInsideTheCurve) {
    const RaceLineTracker before = At({19, 0, 1});
    EXPECT_EQ(before.StartIndex(), 1);
    EXPECT_EQ(before.GetCurve().state, CurvePoint::None);
    EXPECT_FLOAT_EQ(before.GetCurve().distance, 1.0f);

    const RaceLineTracker inside = At({21, 0, 1});
    EXPECT_EQ(inside.StartIndex(), 2);
    const RaceLineTracker::CurveInfo curve = inside.GetCurve();
    // The state changes with the segment and not with the distance: 1 m before Init it is still
    // None. From Init on, the distance is 0 and the radius and angle go back to their neutral
    // values, so the geometry has to be read during the approach.
    EXPECT_EQ(curve.state, CurvePoint::Middle);
    EXPECT_EQ(curve.distance, 0.0f);
    EXPECT_EQ(curve.radius, kInfinity);
    EXPECT_EQ(curve.signedAngle, 0.0f);
}

TEST(RaceLineQueriesTest, LineWithoutMarkersHasNoCurveAhead) {
    // CurvedLine returns constant points, so the test clears the markers in a copy.
    auto points = std::make_shared<Points>(*CurvedLine());
    for (TrackPoint& point : *points) point.curvePoint = CurvePoint::None;
    RaceLineTracker tracker(points, {5, 0, 0}, true);
    tracker.Compute({5, 0, 0});
    const RaceLineTracker::CurveInfo curve = tracker.GetCurve();
    EXPECT_EQ(curve.distance, kInfinity);
    EXPECT_EQ(curve.radius, kInfinity);
    EXPECT_EQ(tracker.GetTrackPointAhead(), nullptr);
    EXPECT_FALSE(tracker.GetCurveAhead().Init.has_value());
    EXPECT_EQ(tracker.GetPercentageInCurve(), 0.0f);
    // An incomplete curve is accepted and counts as straight, so callers get an infinite radius
    // without checking first.
    EXPECT_EQ(RaceLineTracker::GetCurveRadius(tracker.GetCurveAhead()), kInfinity);
}

TEST(RaceLineQueriesTest, CurvesAroundAndAheadOfTheCar) {
    const RaceLineTracker approaching = At({5, 0, 2});
    const TrackPoint* marked = approaching.GetTrackPointAhead();
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->PrunedIndex, 2);
    const TrackCurve ahead = approaching.GetCurveAhead();
    ASSERT_TRUE(ahead.IsComplete());
    EXPECT_EQ(ahead.Mid->PrunedIndex, 3);
    EXPECT_NEAR(RaceLineTracker::GetCurveRadius(ahead), 20.0f, 1e-3f);

    const RaceLineTracker inside = At({33, 0, 5});
    EXPECT_EQ(inside.StartIndex(), 2);
    // From segment 2 the search has to go back to Init as well as forward to Last; looking ahead
    // alone would miss the curve the car is in.
    const TrackCurve current = inside.GetCurrentCurve();
    ASSERT_TRUE(current.IsComplete());
    EXPECT_EQ(current.Init->PrunedIndex, 2);
    EXPECT_EQ(current.Last->PrunedIndex, 4);
}

TEST(RaceLineQueriesTest, StraightChordHasAnInfiniteRadius) {
    const TrackCurve straight(TrackPoint{{0, 0, 0}, {}, 0, CurvePoint::Init, 0, 0}, TrackPoint{{5, 0, 0}, {}, 0, CurvePoint::Middle, 0, 1},
                              TrackPoint{{10, 0, 0}, {}, 0, CurvePoint::Last, 0, 2});
    // No circle passes through three points in a line, nor is one defined by three equal points.
    // Both cases give infinity in place of a division by zero.
    EXPECT_EQ(RaceLineTracker::GetCurveRadius(straight), kInfinity);
    const TrackCurve collapsed(TrackPoint{{1, 0, 1}, {}, 0, CurvePoint::Init, 0, 0}, TrackPoint{{1, 0, 1}, {}, 0, CurvePoint::Middle, 0, 1},
                               TrackPoint{{1, 0, 1}, {}, 0, CurvePoint::Last, 0, 2});
    EXPECT_EQ(RaceLineTracker::GetCurveRadius(collapsed), kInfinity);
}

TEST(RaceLineQueriesTest, PercentageInCurveRunsFromInitToLast) {
    const RaceLineTracker atInit = At({20, 0, 0});
    EXPECT_NEAR(atInit.GetPercentageInCurve(), 0.0f, 1e-6f);
    const float s = 20.0f * std::sqrt(0.5f);
    const Vector3 mid(20 + s, 0, 20 - s);
    const Vector3 last(40, 0, 20);
    // Stops just short of Last, because at Last itself the next segment, which is outside the
    // curve, begins.
    const RaceLineTracker nearLast = At(mid + (last - mid) * 0.9999f);
    EXPECT_NEAR(nearLast.GetPercentageInCurve(), 1.0f, 1e-3f);
    const RaceLineTracker halfway = At(mid);
    // Progress is measured along the two chords. Each is about 15.31 m long, so the middle marker
    // is exactly half way.
    EXPECT_NEAR(halfway.GetPercentageInCurve(), 0.5f, 1e-3f);
}

TEST(RaceLineQueriesTest, DistancesInsideAndToACurve) {
    const float s = 20.0f * std::sqrt(0.5f);
    const Vector3 mid(20 + s, 0, 20 - s);
    const Vector3 init(20, 0, 0);
    const RaceLineTracker tracker = At(init + (mid - init) * 0.5f);
    const float chord = (mid - init).Magnitude();
    EXPECT_NEAR(tracker.GetDistanceRanInsideCurve(), chord * 0.5f, 1e-4f);
    const TrackPoint target = tracker.TrackLinePoints()[5];
    // Half of the first chord is left, the second is just as long, and 10 m of straight follow to
    // point 5: 7.65 + 15.31 + 10 = 32.96 m.
    EXPECT_NEAR(tracker.GetDistanceToTrackPoint(target), chord * 0.5f + chord + 10.0f, 1e-4f);
}

}  // namespace
}  // namespace torvane
