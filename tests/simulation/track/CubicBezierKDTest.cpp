/*
 * Checks cubic Bezier segments whose control points carry tilt, width and offset besides a
 * position, and the strips built from them. Segment tests cover length, interpolation, the number
 * of steps for a given spacing and the rows of ribbon vertices. Strip tests then join segments
 * into waypoints, triangle indices and a full mesh. The rule that ties them together is that a
 * segment emits its start but not its end, which is left to the next segment or, in a closed
 * strip, to the first row.
 */
#include "simulation/track/CubicBezierKD.h"

#include <gtest/gtest.h>

#include "simulation/track/BezierStrip.h"
#include "simulation/track/TrackBezierCoords.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::Matrix4x4;
using platform::engine::Vector3;
using platform::engine::Vector4;
using Coords = TrackBezierCoords;
using Segment = CubicBezierKD<Coords>;

Coords At(float x, float y, float z, float width = 1.0f) { return {x, y, z, 0.0f, width, 0.0f}; }

// A straight segment along +z with its handles at a third and two thirds.
Segment Straight(float length, float width = 1.0f) {
    // Handles at the thirds make z equal to length x t, so equal steps in t are equal distances
    // and the tests below can expect whole metres.
    return Segment(At(0, 0, 0, width), At(0, 0, length / 3.0f, width), At(0, 0, 2.0f * length / 3.0f, width), At(0, 0, length, width));
}

TEST(CubicBezierKDTest, StraightSegmentReportsItsChord) { EXPECT_NEAR(Straight(30.0f).GetLength(), 30.0f, 1e-4f); }

TEST(CubicBezierKDTest, CurvedLengthSumsSevenChordsEndingAtTheEndPoint) {
    const Segment segment(At(0, 0, 0), At(0, 0, 10), At(10, 0, 10), At(10, 0, 0));
    float expected = 0.0f;
    Vector3 previous = segment.p0.WorldPoint();
    // At i = 0 the chord has no length, so i = 1 to 6 give six real chords up to t = 6/8. The
    // seventh runs from there straight to p3 and skips t = 7/8.
    for (int i = 0; i <= 6; ++i) {
        const Vector3 q = segment.GetPoint(static_cast<float>(i) / 8.0f).WorldPoint();
        expected += (q - previous).Magnitude();
        previous = q;
    }
    expected += (segment.p3.WorldPoint() - previous).Magnitude();
    float eightChords = 0.0f;
    previous = segment.p0.WorldPoint();
    for (int i = 1; i <= 8; ++i) {
        const Vector3 q = segment.GetPoint(static_cast<float>(i) / 8.0f).WorldPoint();
        eightChords += (q - previous).Magnitude();
        previous = q;
    }
    EXPECT_FLOAT_EQ(segment.GetLength(), expected);
    // Guards the coarse last chord: adding the missing sample at 7/8 would change the length, and
    // with it the step counts derived from it.
    EXPECT_GT(std::fabs(segment.GetLength() - eightChords), 1e-3f);
}

TEST(CubicBezierKDTest, PointAndTangentInterpolateEveryChannel) {
    const Segment segment(Coords(0, 0, 0, 0.0f, 2.0f, 0.0f), Coords(0, 0, 1, 0.3f, 2.0f, 1.0f), Coords(0, 0, 2, 0.3f, 6.0f, 1.0f),
                          Coords(0, 0, 3, 0.6f, 6.0f, 2.0f));
    const Coords middle = segment.GetPoint(0.5f);
    EXPECT_FLOAT_EQ(middle.z, 1.5f);
    EXPECT_FLOAT_EQ(middle.tilt, 0.3f);
    // At t = 0.5 the weights are 1, 3, 3 and 1 eighths, so the width is (2 + 6 + 18 + 6) / 8 = 4.
    EXPECT_FLOAT_EQ(middle.width, 4.0f);
    EXPECT_FLOAT_EQ(middle.offset, 1.0f);
    // The tangent is the plain derivative and is not normalised. For the width at t = 0.5 it is 3
    // x 0.5 x (6 - 2) = 6, as the outer pairs of control points are equal.
    const Coords tangent = Segment::Tangent(segment.p0, segment.p1, segment.p2, segment.p3, 0.5f);
    EXPECT_FLOAT_EQ(tangent.z, 3.0f);
    EXPECT_FLOAT_EQ(tangent.width, 6.0f);
}

TEST(CubicBezierKDTest, SubdivisionsRoundHalvesToEvenAndNeverFallBelowOne) {
    struct Case {
        float length;
        float density;
        int steps;
    };
    // The density is the distance per step, so 10 m at 2 gives 5. The ties 2.5 and 3.5 go to the
    // even 2 and 4, while 0.2 rounds to 0 and is raised to 1.
    for (const Case& c : {Case{2.5f, 1.0f, 2}, Case{3.5f, 1.0f, 4}, Case{0.2f, 1.0f, 1}, Case{0.0f, 1.0f, 1}, Case{10.0f, 2.0f, 5}}) {
        EXPECT_EQ(Straight(c.length).SubdivisionsByDensity(c.density), c.steps) << c.length;
    }
}

TEST(CubicBezierKDTest, DensityThatIsNotPositiveGivesOneStep) {
    const Segment segment = Straight(10.0f);
    EXPECT_EQ(segment.SubdivisionsByDensity(0.0f), 1);
    EXPECT_EQ(segment.SubdivisionsByDensity(-2.0f), 1);
    EXPECT_EQ(segment.SubdivisionsByDensity(std::numeric_limits<float>::quiet_NaN()), 1);
    // 10 / 1e-30 is far beyond the range of an int, so the count has to be limited to the maximum.
    EXPECT_EQ(segment.SubdivisionsByDensity(1e-30f), Segment::kMaxSubdivisions);
}

TEST(CubicBezierKDTest, ZeroLengthSegmentHasLengthZeroAndOneStep) {
    const Segment segment(At(5, 1, 5), At(5, 1, 5), At(5, 1, 5), At(5, 1, 5));
    EXPECT_EQ(segment.GetLength(), 0.0f);
    EXPECT_EQ(segment.SubdivisionsByDensity(1.0f), 1);
}

TEST(CubicBezierKDTest, RibbonRowsSpanTheHalfWidthWithUpwardNormals) {
    const Segment segment = Straight(4.0f, 3.0f);
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    // Two columns make three vertices a row, and 4 m at a spacing of 1 makes four rows, at z = 0,
    // 1, 2 and 3. That gives 12 vertices with none at z = 4.
    segment.AppendToSegmentVertices(2, 1.0f, Matrix4x4::Identity(), &positions, &normals, &tangents);
    ASSERT_EQ(positions.size(), 12u);
    // Heading +z, the frame's local +x is world -x, so a row runs from +3 to -3.
    EXPECT_EQ(positions[0], Vector3(3, 0, 0));
    EXPECT_EQ(positions[1], Vector3(0, 0, 0));
    EXPECT_EQ(positions[2], Vector3(-3, 0, 0));
    EXPECT_EQ(positions[3], Vector3(3, 0, 1));
    EXPECT_EQ(positions[11], Vector3(-3, 0, 3));
    for (const Vector3& normal : normals) EXPECT_EQ(normal, Vector3::Up());
    // The tangent points across the row, from its first vertex to its last, with the half width of
    // 3 as its length and w at 0.
    EXPECT_EQ(tangents[0], Vector4(-3, 0, 0, 0));
}

TEST(CubicBezierKDTest, AbsentListsAreSkipped) {
    std::vector<Vector3> positions;
    Straight(4.0f).AppendToSegmentVertices(1, 1.0f, Matrix4x4::Identity(), &positions, nullptr, nullptr);
    EXPECT_EQ(positions.size(), 8u);
}

TEST(BezierStripTest, WaypointsStartAtTheFirstFrameAndStopBeforeTheLastEnd) {
    BezierStrip<Coords> strip;
    strip.AddSegment(At(0, 0, 0), At(0, 0, 4.0f / 3), At(0, 0, 8.0f / 3), At(0, 0, 4));
    strip.AddSegment(At(0, 0, 4), At(0, 0, 6), At(0, 0, 8), At(0, 0, 10));
    const std::vector<Vector3> waypoints = strip.GenerateWaypoints(1.0f);
    // Four points come from the first segment and six from the second. The joint at z = 4 appears
    // once, as the start of the second, and the last point lies at z = 9.
    ASSERT_EQ(waypoints.size(), 10u);
    EXPECT_EQ(waypoints.front(), Vector3(0, 0, 0));
    EXPECT_EQ(waypoints[4], Vector3(0, 0, 4));
    EXPECT_NE(waypoints.back(), Vector3(0, 0, 10));
}

TEST(BezierStripTest, WaypointsFollowTheOffsetChannel) {
    BezierStrip<Coords> strip;
    const Coords shifted(0, 0, 0, 0.0f, 1.0f, 2.0f);
    strip.AddSegment(shifted, Coords(0, 0, 1, 0.0f, 1.0f, 2.0f), Coords(0, 0, 2, 0.0f, 1.0f, 2.0f), Coords(0, 0, 3, 0.0f, 1.0f, 2.0f));
    // The offset moves the point along the frame's local +x, which is world -x for this heading.
    EXPECT_EQ(strip.GenerateWaypoints(1.0f).front(), Vector3(-2, 0, 0));
}

TEST(BezierStripTest, ClosedTrianglesJoinTheLastRowBackToTheFirst) {
    const std::vector<Vector3> positions(6);
    const auto triangles = BezierStrip<Coords>::GenerateTriangles(2, positions, true);
    ASSERT_TRUE(triangles.has_value());
    // With a and b in one row and c and d beside them in the next, a cell is written as a, d, c,
    // a, b, d. After the last row the next one is row 0, so the third cell has a = 3, b = 4, c =
    // 0, d = 1 and reads 3, 1, 0, 3, 4, 1.
    const std::vector<int> expected = {0, 4, 3, 0, 1, 4, 1, 5, 4, 1, 2, 5, 3, 1, 0, 3, 4, 1, 4, 2, 1, 4, 5, 2};
    EXPECT_EQ(*triangles, expected);
}

TEST(BezierStripTest, OpenTrianglesJoinEveryPairOfRows) {
    const std::vector<Vector3> positions(9);
    const auto triangles = BezierStrip<Coords>::GenerateTriangles(2, positions, false);
    ASSERT_TRUE(triangles.has_value());
    EXPECT_EQ(triangles->size(), 2u * 2u * 6u);
    EXPECT_EQ(std::vector<int>(triangles->end() - 6, triangles->end()), (std::vector<int>{4, 8, 7, 4, 5, 8}));
}

TEST(BezierStripTest, TrianglesNeedWholeRows) {
    // Two columns need a multiple of three vertices, which 7 is not; zero columns leave no cell to
    // fill.
    EXPECT_FALSE(BezierStrip<Coords>::GenerateTriangles(2, std::vector<Vector3>(7), true).has_value());
    EXPECT_FALSE(BezierStrip<Coords>::GenerateTriangles(0, std::vector<Vector3>(6), true).has_value());
}

TEST(BezierStripTest, MeshHoldsEveryRowOfEverySegment) {
    BezierStrip<Coords> strip;
    strip.AddSegment(At(0, 0, 0), At(0, 0, 1), At(0, 0, 2), At(0, 0, 3));
    strip.AddSegment(At(0, 0, 3), At(0, 0, 4), At(0, 0, 5), At(0, 0, 6));
    BezierMesh mesh;
    strip.GenerateMesh(1, 1.0f, Matrix4x4::Identity(), false, mesh);
    EXPECT_EQ(mesh.positions.size(), 12u);
    EXPECT_EQ(mesh.normals.size(), 12u);
    EXPECT_EQ(mesh.tangents.size(), 12u);
    // Two segments of three rows give six rows, and an open strip joins them in five pairs of one
    // cell each, with six indices per cell.
    EXPECT_EQ(mesh.triangles.size(), 5u * 6u);
    strip.Clear();
    EXPECT_TRUE(strip.segments.empty());
}

}  // namespace
}  // namespace torvane
