/*
 * Checks the tracker's static geometry helpers and then its moving state, on small lines whose
 * lengths can be added up by hand. Line turns positions into track points, and a tracker takes
 * such a line, a first position and a flag for a circuit. The tests then feed positions through
 * Compute and read back the segment, the share of the track and the laps. DriveLaps does this for
 * a long drive and asks CheckLapped after each step, because on a circuit asking uses the lap up.
 */
#include "simulation/track/RaceLineTracker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::Vector3;
using Result = RaceLineTracker::ClosestPointOnLineSegmentResult;
using Points = RaceLineTracker::Points;

// Each Direction is the unit vector to the next point, and the modulo sends the last point back to
// the first, so even an open track gets a closing segment. In Square, point 3 at (0, 0, 25) looks
// along (0, 0, -1). An empty list skips the loop, so n is never a zero divisor.
std::shared_ptr<const Points> Line(std::initializer_list<Vector3> positions) {
    auto points = std::make_shared<Points>();
    for (const Vector3& position : positions) {
        TrackPoint point;
        point.Point = position;
        points->push_back(point);
    }
    const int n = static_cast<int>(points->size());
    for (int i = 0; i < n; ++i) {
        auto& point = (*points)[static_cast<std::size_t>(i)];
        point.Direction = ((*points)[static_cast<std::size_t>((i + 1) % n)].Point - point.Point).Normalized();
        point.PrunedIndex = i;
        point.OriginalIndex = i;
    }
    return points;
}

// A square of side 25 m, driven counter to the clock from the origin: 100 m round.
std::shared_ptr<const Points> Square() { return Line({{0, 0, 0}, {25, 0, 0}, {25, 0, 25}, {0, 0, 25}}); }

TEST(RaceLineGeometryTest, ClosestPointOnLineTellsWhereTheProjectionFalls) {
    struct Case {
        Vector3 p;
        Result result;
        Vector3 closest;
        float t;
    };
    const Vector3 a(0, 0, 0);
    const Vector3 b(10, 0, 0);
    // t is the projection's place as a share of the segment: -2 m on 10 m gives -0.2. The range is
    // half open, so 0 is Found but 1 is already Ahead. The closest point is clamped to the ends
    // while t is not, so 15 m gives b together with 1.5.
    for (const Case& c : {Case{{-2, 0, 3}, Result::Behind, a, -0.2f}, Case{{0, 0, 3}, Result::Found, a, 0.0f},
                          Case{{4, 0, 3}, Result::Found, {4, 0, 0}, 0.4f}, Case{{10, 0, -1}, Result::Ahead, b, 1.0f},
                          Case{{15, 0, 0}, Result::Ahead, b, 1.5f}}) {
        Vector3 closest;
        float t = 0.0f;
        EXPECT_EQ(RaceLineTracker::ClosestPointOnLine(c.p, a, b, closest, t), c.result) << c.p.ToString();
        EXPECT_EQ(closest, c.closest);
        EXPECT_FLOAT_EQ(t, c.t);
    }
}

// A projection divides by the squared length, which is zero here, so the helper has to answer 0
// itself. The distance is then the one to the single point, 3 m and 4 m aside, hence 5.
TEST(RaceLineGeometryTest, SegmentWithoutLengthGivesParameterZero) {
    EXPECT_EQ(RaceLineTracker::FindParametricValueWithinLineSegmet({3, 0, 0}, {1, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(RaceLineTracker::DistanceFromPointToLineSegment({4, 0, 4}, {1, 0, 0}, {1, 0, 0}), 5.0f);
}

TEST(RaceLineGeometryTest, DistancesAndPartialLengths) {
    EXPECT_FLOAT_EQ(RaceLineTracker::DistanceFromPointToLineSegment({-3, 0, 4}, {0, 0, 0}, {10, 0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(RaceLineTracker::DistanceFromPointToLineSegment({13, 0, 4}, {0, 0, 0}, {10, 0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(RaceLineTracker::DistanceFromPointToLineSegment({6, 0, 4}, {0, 0, 0}, {10, 0, 0}), 4.0f);
    EXPECT_FLOAT_EQ(RaceLineTracker::GetForwardLengthFromParametricValue({6, 0, 4}, {0, 0, 0}, {10, 0, 0}), 6.0f);
    EXPECT_FLOAT_EQ(RaceLineTracker::GetBackwardLengthFromParametricValue({6, 0, 4}, {0, 0, 0}, {10, 0, 0}), 4.0f);
}

TEST(RaceLineGeometryTest, LengthsAlongTheClosedLine) {
    const auto line = Square();
    EXPECT_FLOAT_EQ(RaceLineTracker::GetFullTrackLength(*line), 100.0f);
    EXPECT_FLOAT_EQ(RaceLineTracker::GetLengthUpTo(3, *line), 75.0f);
    EXPECT_FLOAT_EQ(RaceLineTracker::GetLengthFromUpTo(1, 3, *line), 50.0f);
    EXPECT_FLOAT_EQ(RaceLineTracker::GetLengthFromUpTo(3, 1, *line), 50.0f);
    struct Case {
        Vector3 pos;
        int from;
        int upTo;
        float length;
    };
    // A position 10 m into segment 1 has 15 m left to point 2, then 25 m for each further segment:
    // 40 to point 3, 65 to point 0. Asking for the segment's own start gives the same 15 m, not
    // the 90 m round to it.
    for (const Case& c :
         {Case{{25, 0, 10}, 1, 3, 40.0f}, Case{{25, 0, 10}, 1, 1, 15.0f}, Case{{25, 0, 10}, 1, 2, 15.0f}, Case{{25, 0, 10}, 1, 0, 65.0f},
          // On the closing segment the way to point 1 is the rest of it and segment 0, not a lap more.
          Case{{0, 0, 5}, 3, 1, 30.0f}, Case{{0, 0, 5}, 3, 0, 5.0f}}) {
        EXPECT_FLOAT_EQ(RaceLineTracker::GetLengthFromUpTo(c.pos, c.from, c.upTo, *line), c.length) << c.from << " to " << c.upTo;
    }
}

TEST(RaceLineGeometryTest, ClosingSegmentWinsOnlyWhenStrictlyNearer) {
    // Segment 0 runs along z = 0, the closing segment along x = 0; (-1, 0, -1) is as near to both.
    const auto line = Square();
    EXPECT_EQ(RaceLineTracker::FindClosestSegment({-1, 0, -1}, *line), 0);
    EXPECT_EQ(RaceLineTracker::FindClosestSegment({-1, 0, 1}, *line), 3);
    EXPECT_EQ(RaceLineTracker::FindClosestSegment({24, 0, 24}, *line), 1);
}

TEST(RaceLineTrackerTest, PointToPointLineNeverPlacesACarOnItsClosingSegment) {
    // The finish lies far along +x, nearly in line with the start, so the closing segment runs
    // back over the first stretch of the road, where the grid stands.
    const auto line = Line({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {30, 0, 30}, {200, 0, 30}, {200, 0, 0.6f}});
    // At x = 15 the closing segment has z = 0.045, about 0.36 m from the car, while the road is
    // 0.4 m away, so the search picks segment 6 unless the last argument leaves it out.
    EXPECT_EQ(RaceLineTracker::FindClosestSegment({15, 0, 0.4f}, *line), 6);
    EXPECT_EQ(RaceLineTracker::FindClosestSegment({15, 0, 0.4f}, *line, false), 1);
    RaceLineTracker tracker(line, {15, 0, 0.4f}, false);
    EXPECT_EQ(tracker.StartIndex(), 1);
    tracker.Compute({15, 0, 0.4f});
    // The line is about 459 m round, so 15 m is some 3 percent; on the closing segment the same
    // spot would read about 97 percent.
    EXPECT_LT(tracker.Percentage(), 0.1f);
    RaceLineTracker circuit(line, {15, 0, 0.4f}, true);
    EXPECT_EQ(circuit.StartIndex(), 6);
}

TEST(RaceLineTrackerTest, NeedsTwoPoints) {
    EXPECT_THROW(RaceLineTracker(Line({{0, 0, 0}}), Vector3::Zero(), true), std::invalid_argument);
}

// The constructor alone finds the segment. Until the first Compute the current point is that
// segment's start, (25, 0, 0), and not the projection of the position.
TEST(RaceLineTrackerTest, ResetStartsOnTheNearestSegment) {
    RaceLineTracker tracker(Square(), {26, 0, 12}, true);
    EXPECT_EQ(tracker.StartIndex(), 1);
    EXPECT_EQ(tracker.EndIndex(), 2);
    EXPECT_EQ(tracker.CurrentPoint().Point, Vector3(25, 0, 0));
    EXPECT_FLOAT_EQ(tracker.TrackLength(), 100.0f);
}

TEST(RaceLineTrackerTest, StartPointStaysAndEndPointMovesOn) {
    RaceLineTracker tracker(Square(), {1, 0, 0}, true);
    tracker.Compute({0, 0, 0});
    EXPECT_EQ(tracker.StartIndex(), 0);
    EXPECT_EQ(tracker.CurrentT(), 0.0f);
    tracker.Compute({25, 0, 0});
    EXPECT_EQ(tracker.StartIndex(), 1);
    EXPECT_EQ(tracker.EndIndex(), 2);
    EXPECT_FLOAT_EQ(tracker.Percentage(), 0.25f);
}

TEST(RaceLineTrackerTest, PercentageAndDirectionAlongTheSegment) {
    RaceLineTracker tracker(Square(), {1, 0, 0}, true);
    // The directions are mixed but not normalised again: 0.6 and 0.4 make a length of about 0.72,
    // so Direction cannot be taken for a unit vector within a segment.
    tracker.Compute({10, 0, 3});
    EXPECT_EQ(tracker.CurrentPoint().Point, Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(tracker.Percentage(), 0.1f);
    // Halfway between the directions of points 0 and 1, (1, 0, 0) and (0, 0, 1), at t = 0.4.
    EXPECT_EQ(tracker.CurrentPoint().Direction, Vector3(0.6f, 0.0f, 0.4f));
    tracker.Compute({26, 0, 5});
    EXPECT_EQ(tracker.StartIndex(), 1);
    EXPECT_FLOAT_EQ(tracker.Percentage(), 0.3f);
}

TEST(RaceLineTrackerTest, GoingBackMovesOneSegmentBack) {
    RaceLineTracker tracker(Square(), {25, 0, 10}, true);
    tracker.Compute({25, 0, 10});
    tracker.Compute({20, 0, -1});
    EXPECT_EQ(tracker.StartIndex(), 0);
    EXPECT_FLOAT_EQ(tracker.Percentage(), 0.2f);
}

TEST(RaceLineTrackerTest, LongJumpsSearchTheLineOnlyWhenTheProjectionIsFarOff) {
    const auto line = Line({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}, {50, 0, 30}});
    RaceLineTracker near(line, {1, 0, 0}, true);
    // Two segments on, 5 m past the next point: one move, not found, but within 14 m.
    near.Compute({25, 0, 0});
    EXPECT_EQ(near.StartIndex(), 1);
    RaceLineTracker far(line, {1, 0, 0}, true);
    // One move leads to segment 1, whose end is 25 m short of this position, so the whole line is
    // searched and segment 4 found.
    far.Compute({45, 0, 0});
    EXPECT_EQ(far.StartIndex(), 4);
    // The point and parameter stay those of the one move.
    EXPECT_EQ(far.CurrentPoint().Point, Vector3(20, 0, 0));
}

TEST(RaceLineTrackerTest, SegmentsWithoutLengthArePassedThrough) {
    const auto line = Line({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}});
    auto fixed = std::make_shared<Points>(*line);
    (*fixed)[1].Direction = Vector3(1, 0, 0);
    RaceLineTracker tracker(fixed, {1, 0, 0}, true);
    float previous = 0.0f;
    for (float x = 0.5f; x < 20.0f; x += 0.5f) {
        tracker.Compute({x, 0, 0.5f});
        ASSERT_TRUE(std::isfinite(tracker.Percentage())) << x;
        EXPECT_GE(tracker.Percentage(), previous) << x;
        previous = tracker.Percentage();
    }
    // Segment 1 covers no metres. Both drives have to get through it, forwards to segment 2 and
    // backwards to segment 0, and on the way out the share must stay finite and never fall.
    EXPECT_EQ(tracker.StartIndex(), 2);
    for (float x = 19.5f; x > 0.5f; x -= 0.5f) {
        tracker.Compute({x, 0, 0.5f});
    }
    EXPECT_EQ(tracker.StartIndex(), 0);
}

// With all points in one place the track is 0 m long and the share would be 0 / 0, so the tracker
// has to answer 0 itself.
TEST(RaceLineTrackerTest, LineWithoutLengthGivesNoPercentage) {
    RaceLineTracker tracker(Line({{3, 0, 3}, {3, 0, 3}, {3, 0, 3}}), {0, 0, 0}, true);
    tracker.Compute({5, 0, 5});
    EXPECT_EQ(tracker.Percentage(), 0.0f);
}

// Drives a point along the tracker's line and counts the laps reported.
int DriveLaps(RaceLineTracker& tracker, const Points& line, float startAt, float metres, float step = 0.8f) {
    const float length = RaceLineTracker::GetFullTrackLength(line);
    int laps = 0;
    for (float d = startAt; d <= startAt + metres; d += step) {
        float along = std::fmod(d, length);
        if (along < 0.0f) along += length;
        int i = 0;
        float covered = 0.0f;
        const int n = static_cast<int>(line.size());
        // Walks to the segment that holds along: 60 m on the square passes 50 m in two segments
        // and ends on segment 2 at t = 0.4. Stopping at n - 1 keeps the index in range when
        // rounding puts along at or past the summed lengths.
        while (true) {
            const float segment = (line[static_cast<std::size_t>((i + 1) % n)].Point - line[static_cast<std::size_t>(i)].Point).Magnitude();
            if (covered + segment > along || i == n - 1) {
                const float t = segment > 0.0f ? (along - covered) / segment : 0.0f;
                const Vector3 a = line[static_cast<std::size_t>(i)].Point;
                const Vector3 b = line[static_cast<std::size_t>((i + 1) % n)].Point;
                tracker.Compute(a + (b - a) * t);
                break;
            }
            covered += segment;
            ++i;
        }
        if (tracker.CheckLapped()) ++laps;
    }
    return laps;
}

TEST(RaceLineTrackerTest, GridBehindTheLineCountsTheFirstCrossingAndEachLapAfter) {
    const auto line = Square();
    // (0, 0, 10) lies on the closing segment, 90 m along. The drive covers 90 to 405 m, so the
    // line is passed at 100, 200, 300 and 400 m.
    RaceLineTracker tracker(line, {0, 0, 10}, true);
    // From 10 m before the line: the crossing, then three full laps.
    EXPECT_EQ(DriveLaps(tracker, *line, 90.0f, 315.0f), 4);
}

TEST(RaceLineTrackerTest, GridPastTheLineCountsAtOnce) {
    const auto line = Square();
    RaceLineTracker tracker(line, {5, 0, 0}, true);
    tracker.Compute({5, 0, 0});
    // The first question is answered yes although no line was crossed, and asking clears the
    // report, so the second gets a no.
    EXPECT_TRUE(tracker.CheckLapped());
    EXPECT_FALSE(tracker.CheckLapped());
}

TEST(RaceLineTrackerTest, ReversingOverTheLineCountsNoLap) {
    const auto line = Square();
    RaceLineTracker tracker(line, {0, 0, 10}, true);
    EXPECT_EQ(DriveLaps(tracker, *line, 90.0f, 20.0f), 1);
    // Back over the line into the last quarter and forward again.
    EXPECT_EQ(DriveLaps(tracker, *line, 110.0f, -30.0f, -0.8f), 0);
    EXPECT_EQ(DriveLaps(tracker, *line, 80.0f, 30.0f), 0);
    // A whole lap after that counts.
    EXPECT_EQ(DriveLaps(tracker, *line, 110.0f, 100.0f), 1);
}

TEST(RaceLineTrackerTest, OpenTrackReportsTheFinishOnEveryStepOfTheLastSegment) {
    const auto line = Line({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {150, 0, 0}});
    RaceLineTracker tracker(line, {5, 0, 0}, false);
    // The closing segment from the last point back to the first counts in the length.
    EXPECT_FLOAT_EQ(tracker.TrackLength(), 300.0f);
    int finishes = 0;
    int steps = 0;
    // The last road segment holds x = 100 to 149, which is 50 steps, and on an open track asking
    // does not use the finish up, so all 50 report it. The share stays below one half because the
    // finish lies at 150 of 300 m.
    for (float x = 5.0f; x < 150.0f; x += 1.0f) {
        tracker.Compute({x, 0, 1});
        EXPECT_LT(tracker.Percentage(), 0.5f);
        if (tracker.CheckLapped()) ++finishes;
        if (x >= 100.0f) ++steps;
    }
    EXPECT_EQ(finishes, steps);
    EXPECT_GT(finishes, 1);
}

}  // namespace
}  // namespace torvane
