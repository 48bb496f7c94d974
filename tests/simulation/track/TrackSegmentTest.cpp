/*
 * Pins down how a segment's authored integers become four Bezier control points, and how a point
 * with a tangent becomes a cross-section frame. The segment tests set fields, call Bezier and read
 * the points back; the coordinate tests build points directly. Together they fix the conventions
 * that geometry code relies on: heading 0 is +x and 90 is +z, curvature is in hundredths of a
 * unit, and local x and y of a level frame facing +z point to world -x and -y.
 */
#include "simulation/track/TrackSegment.h"

#include <gtest/gtest.h>

#include <array>

#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::Vector3;
using platform::engine::Vector4;

// Degrees to radians. Segments are authored in whole degrees, while the control points carry tilt
// in radians.
constexpr float kDegrees = 0.017453292f;

TrackSegment Segment(Vector3Int start, Vector3Int end, int startAngle, int endAngle) {
    TrackSegment segment;
    segment._startPosition = start;
    segment._endPosition = end;
    segment._startAngle = startAngle;
    segment._endAngle = endAngle;
    // A curvature of 1000 means a handle 10 units long; tests that need another length overwrite
    // it.
    segment._startCurvature = 1000;
    segment._endCurvature = 1000;
    return segment;
}

std::array<TrackBezierCoords, 4> ControlPoints(const TrackSegment& segment) {
    std::array<TrackBezierCoords, 4> points{};
    segment.Bezier(points);
    return points;
}

// The first handle is added to the start and the second is taken back from the end, both along the
// heading: 0 + 10 = 10 and 100 - 10 = 90.
TEST(TrackSegmentTest, HandlesLeaveAndArriveAlongTheHeadings) {
    const auto p = ControlPoints(Segment({0, 0, 0}, {100, 0, 0}, 0, 0));
    EXPECT_EQ(p[1].WorldPoint(), Vector3(10, 0, 0));
    EXPECT_EQ(p[2].WorldPoint(), Vector3(90, 0, 0));
    EXPECT_EQ(p[3].WorldPoint(), Vector3(100, 0, 0));
}

TEST(TrackSegmentTest, HeadingNinetyPointsAlongZ) {
    TrackSegment segment = Segment({0, 0, 0}, {0, 0, 50}, 90, 90);
    segment._startCurvature = 500;
    EXPECT_EQ(ControlPoints(segment)[1].WorldPoint(), Vector3(0, 0, 5));
}

// A slope of 90 degrees turns the whole handle upwards and leaves nothing of the heading: 200 /
// 100 = 2 units of y.
TEST(TrackSegmentTest, SlopeLiftsTheHandle) {
    TrackSegment segment = Segment({0, 0, 0}, {0, 0, 50}, 0, 0);
    segment._startSlope = 90;
    segment._startCurvature = 200;
    EXPECT_EQ(ControlPoints(segment)[1].WorldPoint(), Vector3(0, 2, 0));
}

// Width and offset tangents are relative to their end: 6 + 2 = 8 and 7 - 1 = 6 for width, 1 + 1 =
// 2 for offset. Tilt tangents are the handle's value by themselves, so a start tilt of 10 with
// tangent 0 gives 0, not 10.
TEST(TrackSegmentTest, CrossSectionChannels) {
    TrackSegment segment = Segment({0, 0, 0}, {10, 0, 0}, 0, 0);
    segment._startTilt = 10;
    segment._startTiltTangent = 0;
    segment._endTiltTangent = 4;
    segment._endTilt = 5;
    segment._startWidth = 6;
    segment._startWidthTangent = 2;
    segment._endWidth = 7;
    segment._endWidthTangent = -1;
    segment._startOffset = 1;
    segment._startOffsetTangent = 1;
    segment._endOffset = 3;
    const auto p = ControlPoints(segment);
    EXPECT_FLOAT_EQ(p[0].tilt, 10 * kDegrees);
    EXPECT_FLOAT_EQ(p[1].tilt, 0.0f);
    EXPECT_FLOAT_EQ(p[2].tilt, 4 * kDegrees);
    EXPECT_FLOAT_EQ(p[3].tilt, 5 * kDegrees);
    EXPECT_FLOAT_EQ(p[0].width, 6.0f);
    EXPECT_FLOAT_EQ(p[1].width, 8.0f);
    EXPECT_FLOAT_EQ(p[2].width, 6.0f);
    EXPECT_FLOAT_EQ(p[3].width, 7.0f);
    EXPECT_FLOAT_EQ(p[1].offset, 2.0f);
    EXPECT_FLOAT_EQ(p[2].offset, 3.0f);
}

// The output must have room for four points; a shorter one throws.
TEST(TrackSegmentTest, ShortArrayIsRefused) {
    std::array<TrackBezierCoords, 3> points{};
    EXPECT_THROW(Segment({0, 0, 0}, {1, 0, 0}, 0, 0).Bezier(points), std::out_of_range);
}

// The position forms leave out the cross-section and set w to 0. In the matrix form a control
// point is a column, so column 2 is the second handle.
TEST(TrackSegmentTest, PositionFormsGiveTheControlPositions) {
    const TrackSegment segment = Segment({0, 0, 0}, {100, 0, 0}, 0, 0);
    std::array<Vector4, 4> positions{};
    segment.Bezier(positions);
    EXPECT_EQ(positions[1], Vector4(10, 0, 0, 0));
    EXPECT_EQ(segment.Bezier().GetColumn(2), Vector4(90, 0, 0, 0));
}

TEST(TrackSegmentTest, NewSegmentContinuesTheLastOne) {
    TrackSegment last = Segment({0, 0, 0}, {10, 0, 0}, 90, 90);
    last._id = 4;
    last._endTilt = 3;
    last._endSlope = 2;
    // The arguments after the previous segment are kit 1, art 7 and length 20. Heading 90 runs
    // along +z, so the new end is (10, 0, 20). Tilt is carried through to the new end, while the
    // slope levels out to 0 there.
    const TrackSegment next(last, 1, 7, 20);
    EXPECT_EQ(next._startPosition, (Vector3Int{10, 0, 0}));
    EXPECT_EQ(next._endPosition, (Vector3Int{10, 0, 20}));
    EXPECT_EQ(next._startAngle, 90);
    EXPECT_EQ(next._endAngle, 90);
    EXPECT_EQ(next._endTilt, 3);
    EXPECT_EQ(next._endSlope, 0);
    // The joint stays smooth and ids keep counting.
    EXPECT_EQ(next._startSlope, 2);
    EXPECT_EQ(next._id, 5);
    ASSERT_EQ(next._artSlots.size(), 1u);
    EXPECT_EQ(next._artSlots[0].name, "default");
    EXPECT_EQ(next._artSlots[0].kit, 1);
    EXPECT_EQ(next._artSlots[0].art, 7);
    EXPECT_EQ(next._artSlots[0].repeat, 1);
}

// Local x is scaled by the width: 1 - 5 = -4. Local z keeps unit length although the tangent is 3
// long, so the tangent is normalised first, and local y moves the point down by 1.
TEST(TrackBezierCoordsTest, FrameScalesLocalXByTheWidthAndKeepsForward) {
    const TrackBezierCoords point(1, 2, 3, 0.0f, 5.0f, 0.0f);
    const TrackBezierCoords tangent(0, 0, 3, 0.0f, 0.0f, 0.0f);
    const auto frame = point.BezierToWorld(tangent);
    EXPECT_EQ(frame.MultiplyPoint(Vector3(1, 0, 0)), Vector3(-4, 2, 3));
    EXPECT_EQ(frame.MultiplyPoint(Vector3(0, 0, 1)), Vector3(1, 2, 4));
    EXPECT_EQ(frame.MultiplyPoint(Vector3(0, 1, 0)), Vector3(1, 1, 3));
}

// The offset is in world units along local x. It is not multiplied by the width: 2 moves the
// origin to -2, not -10.
TEST(TrackBezierCoordsTest, OffsetShiftsTheOrigin) {
    const TrackBezierCoords point(0, 0, 0, 0.0f, 5.0f, 2.0f);
    const TrackBezierCoords tangent(0, 0, 3, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(point.BezierToWorld(tangent).MultiplyPoint(Vector3::Zero()), Vector3(-2, 0, 0));
}

TEST(TrackBezierCoordsTest, TiltRotatesTheCrossSectionAboutForward) {
    // Width still applies after the tilt, so local x = 1 lands 2 units away.
    const TrackBezierCoords point(0, 0, 0, 90 * kDegrees, 2.0f, 0.0f);
    const TrackBezierCoords tangent(0, 0, 1, 0.0f, 0.0f, 0.0f);
    // Local +x turns into local +y, which points down on a level track.
    EXPECT_EQ(point.BezierToWorld(tangent).MultiplyPoint(Vector3(1, 0, 0)), Vector3(0, -2, 0));
}

// Arithmetic runs over the six channels one by one, but distance uses the position alone: the 9s
// do not count, and a 3-4-5 triangle gives 5.
TEST(TrackBezierCoordsTest, ChannelArithmeticAndDistance) {
    const TrackBezierCoords a(1, 2, 3, 4, 5, 6);
    const TrackBezierCoords b(2, 2, 2, 2, 2, 2);
    const TrackBezierCoords sum = a.Add(b);
    EXPECT_EQ(sum.offset, 8.0f);
    EXPECT_EQ(a.Subtract(b).tilt, 2.0f);
    EXPECT_EQ(a.Multiply(b).width, 10.0f);
    EXPECT_EQ(a.Negate().y, -2.0f);
    EXPECT_EQ(a.MultiplyScalar(0.5f).offset, 3.0f);
    EXPECT_FLOAT_EQ(TrackBezierCoords(0, 0, 0, 9, 9, 9).EuclideanDistance(TrackBezierCoords(3, 4, 0, 0, 0, 0)), 5.0f);
}

// The axes have unit length whatever the direction's length, here 2.
TEST(TrackBezierCoordsTest, DirectionAxesMatchTheFrame) {
    const TrackBezierCoords direction(0, 0, 2, 0, 0, 0);
    EXPECT_EQ(direction.WorldForward(), Vector3(0, 0, 1));
    EXPECT_EQ(direction.WorldRight(), Vector3(-1, 0, 0));
    EXPECT_EQ(direction.WorldUp(), Vector3(0, -1, 0));
    EXPECT_EQ(direction.WorldRotation() * Vector3::Forward(), Vector3(0, 0, 1));
}

}  // namespace
}  // namespace torvane
