/*
 * Tests the debug line list, first as data and then as a picture. The DebugDrawTest cases fill the
 * shared list through DebugDraw's drawing calls and count or measure the stored segments. The
 * DebugDrawViewTest cases add lines directly or through ShowPenetration, and most of them render
 * the list and read single pixels. Rendering keeps one order: lines are added, the offscreen frame
 * is opened, the view begins and draws, and EndFrame hands back the image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "presentation/testscenes/DebugDraw.h"
#include "presentation/testscenes/ShowPenetration.h"
#include "presentation/testscenes/TestSceneView.h"
#include "support/Offscreen.h"

namespace torvane::Scripts::Debug {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using platform::engine::Quaternion;
using platform::engine::Vector3;
using testing::Near;
using testing::ScreenPixel;

// Side of the square test image in pixels; pixel 80,80 is its middle.
constexpr int kSize = 160;

// The line list is static and outlives a test. Without clearing on both sides, a line drawn for 1
// s by one test would still be counted in the next.
struct Cleared : ::testing::Test {
    Cleared() { DebugDraw::Clear(); }
    ~Cleared() override { DebugDraw::Clear(); }
};

// Every segment between two of the lines' end points, each undirected pair once.
int DistinctEdges() {
    // Line i counts when no earlier line joins the same two points, so A-B followed by B-A gives
    // 1. The scan is quadratic, which is no matter for a dozen lines.
    const auto& lines = DebugDraw::Lines();
    int distinct = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) {
            const bool same = (lines[j].from == lines[i].from && lines[j].to == lines[i].to) ||
                              (lines[j].from == lines[i].to && lines[j].to == lines[i].from);
            seen = seen || same;
        }
        if (!seen) ++distinct;
    }
    return distinct;
}

using DebugDrawTest = Cleared;

// Twelve lines alone would also fit a cube with one edge drawn twice and another left out, hence
// the count of distinct edges. Scale one means corners 1 away from the centre on each axis, so
// with the centre at x = 5 the corners lie at x = 4 and x = 6.
TEST_F(DebugDrawTest, UnitCubeIsTwelveEdgesOfTwoMetresAroundTheTranslation) {
    const Vector3 centre(5.0f, 1.0f, -2.0f);
    DebugDraw::DrawCube(Color::Green(), 1.0f, Quaternion::Identity(), Vector3::One(), centre);
    ASSERT_EQ(DebugDraw::Lines().size(), 12u);
    EXPECT_EQ(DistinctEdges(), 12);
    for (const DebugLine& line : DebugDraw::Lines()) {
        EXPECT_NEAR((line.to - line.from).Magnitude(), 2.0f, 1e-5f);
        for (const Vector3 end : {line.from, line.to}) {
            const Vector3 local = end - centre;
            // Ends at plus or minus 1 on each axis are corners. Together with a length of 2, this
            // rules out face and body diagonals.
            EXPECT_NEAR(std::fabs(local.x), 1.0f, 1e-5f);
            EXPECT_NEAR(std::fabs(local.y), 1.0f, 1e-5f);
            EXPECT_NEAR(std::fabs(local.z), 1.0f, 1e-5f);
        }
    }
}

// The expected pyramid counts equal three lines for each whole pair of points: 5 points hold two
// pairs and give 6 lines, and a single point gives none. The polygon counts equal the number of
// points, so one point still gives one line.
TEST_F(DebugDrawTest, PyramidAndPolygonCountsForShortLists) {
    struct Case {
        int vertices;
        std::size_t pyramidLines;
        std::size_t polygonLines;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{3, 3, 3}, Case{5, 6, 5}, Case{8, 12, 8}}) {
        std::vector<Vector3> points;
        // The points lie in a row on the x axis, because the counts are checked here and not the
        // shape.
        for (int i = 0; i < c.vertices; ++i) points.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
        DebugDraw::Clear();
        DebugDraw::DrawPyramid(Color::Red(), 1.0f, points);
        EXPECT_EQ(DebugDraw::Lines().size(), c.pyramidLines) << c.vertices << " vertices";
        // The pyramid's lines last 1 s and no time passes here, so they would be counted with the
        // polygon's.
        DebugDraw::Clear();
        DebugDraw::DrawPolygon(Color::Red(), 1.0f, points);
        EXPECT_EQ(DebugDraw::Lines().size(), c.polygonLines) << c.vertices << " vertices";
    }
}

// The red line has no time left and goes at the first Advance. The blue one has 0.25 s left after
// it and goes when the second step brings it to exactly zero; 0.5 and 0.25 are exact as floats, so
// no rounding blurs that limit.
TEST_F(DebugDrawTest, LinesStayForTheirTimeAndOneFrameAtZero) {
    DebugDraw::DrawLine(Color::Red(), 0.0f, Vector3::Zero(), Vector3::One());
    DebugDraw::DrawLine(Color::Blue(), 0.5f, Vector3::Zero(), Vector3::One());
    DebugDraw::Advance(0.25f);
    ASSERT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(DebugDraw::Lines()[0].color, Color::Blue());
    DebugDraw::Advance(0.25f);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

using DebugDrawViewTest = Cleared;

TEST_F(DebugDrawViewTest, CubeEdgesShowTheirColourOnTheCornersAndNotInTheMiddle) {
    auto offscreen = testing::Offscreen::Make(kSize, kSize);
    ASSERT_TRUE(offscreen);
    TestSceneView view({0.0f, 0.0f, -6.0f}, Vector3::Zero());
    // A time of zero is enough, since nothing advances the list before it is drawn.
    DebugDraw::DrawCube(Color::Green(), 0.0f, Quaternion::Identity(), Vector3::One(), Vector3::Zero());
    offscreen->BeginFrame();
    view.Begin(offscreen->renderer());
    view.DrawLines(offscreen->renderer(), 0.08f);
    const auto image = offscreen->EndFrame();
    const Color32 green(0, 255, 0, 255);
    const Color32 sky(TestSceneView::kSky);
    // The corners come from both the near face (z = -1) and the far one (z = 1), so perspective is
    // covered too.
    for (const Vector3 corner : {Vector3(1, 1, -1), Vector3(-1, -1, -1), Vector3(1, -1, 1)}) {
        const Vector3 p = view.ToScreen(corner);
        EXPECT_TRUE(Near(ScreenPixel(image, static_cast<int>(p.x), static_cast<int>(p.y)), green, 8))
            << "corner " << corner.x << "," << corner.y << "," << corner.z << " "
            << testing::Describe(ScreenPixel(image, static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    // The view looks straight through the cube's centre, where no edge passes. Sky there shows
    // that the faces are not filled.
    EXPECT_TRUE(Near(ScreenPixel(image, kSize / 2, kSize / 2), sky)) << testing::Describe(ScreenPixel(image, kSize / 2, kSize / 2));
}

// The own box dropped into a floor slab, or held above it.
struct PenetrationCase {
    const char* name;
    // Height of the own box's centre. The box is 1 high and the floor's top is at 0, so 0.2 puts
    // its underside at -0.3, inside the floor, and 2.0 puts it at 1.5, clear of it.
    float height;
    // The count OnDrawGizmos is expected to return.
    int penetrating;
};

TEST_F(DebugDrawViewTest, PenetrationMarkerOnlyWhenTheCollidersOverlap) {
    for (const PenetrationCase c : {PenetrationCase{"overlapping", 0.2f, 1}, PenetrationCase{"apart", 2.0f, 0}}) {
        // Lines left by the overlapping case would otherwise show up in the picture of the case
        // that expects none.
        DebugDraw::Clear();
        platform::engine::PhysicsScene physics;
        auto& floor = physics.CreateBox(Vector3::Zero(), {8.0f, 1.0f, 8.0f});
        // The slab is 1 thick, so a centre at -0.5 puts its top face at height 0.
        floor.SetPose({0.0f, -0.5f, 0.0f}, Quaternion::Identity());
        auto& own = physics.CreateBox(Vector3::Zero(), {1.0f, 1.0f, 1.0f});
        own.SetPose({0.0f, c.height, 0.0f}, Quaternion::Identity());
        ShowPenetration gizmo(physics, &own);
        EXPECT_EQ(gizmo.OnDrawGizmos(), c.penetrating) << c.name;

        auto offscreen = testing::Offscreen::Make(kSize, kSize);
        ASSERT_TRUE(offscreen);
        TestSceneView view({0.0f, 1.0f, -5.0f}, {0.0f, 1.0f, 0.0f});
        offscreen->BeginFrame();
        view.Begin(offscreen->renderer());
        view.DrawLines(offscreen->renderer(), 0.08f);
        const auto image = offscreen->EndFrame();
        // The red push-out ray starts at the own box's centre and goes up out of the floor.
        const Vector3 p = view.ToScreen({0.0f, c.height + 0.1f, 0.0f});
        // The pixel is taken 0.1 above the box's centre. In the overlapping case that is height
        // 0.3, on the ray from 0.2 up to 0.5.
        const Color32 pixel = ScreenPixel(image, static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_EQ(Near(pixel, Color32(255, 0, 0, 255), 8), c.penetrating > 0) << c.name << " " << testing::Describe(pixel);
    }
}

TEST_F(DebugDrawViewTest, PenetrationPushOutBoxSitsOnTheFloorAndMissingColliderDrawsNothing) {
    platform::engine::PhysicsScene physics;
    auto& floor = physics.CreateBox(Vector3::Zero(), {8.0f, 1.0f, 8.0f});
    floor.SetPose({0.0f, -0.5f, 0.0f}, Quaternion::Identity());
    auto& own = physics.CreateBox(Vector3::Zero(), {1.0f, 1.0f, 1.0f});
    own.SetPose({0.0f, 0.2f, 0.0f}, Quaternion::Identity());
    ShowPenetration gizmo(physics, &own);
    ASSERT_EQ(gizmo.OnDrawGizmos(), 1);
    // One push-out ray and the twelve edges of the pushed-out box.
    ASSERT_EQ(DebugDraw::Lines().size(), 13u);
    // The ray is stored before the box, so the loop further down starts at 1 to skip it.
    const DebugLine& ray = DebugDraw::Lines()[0];
    EXPECT_EQ(ray.color, ShowPenetration::kPushOutColor);
    // The underside is 0.3 deep in the floor, so the centre moves from 0.2 up to 0.5.
    EXPECT_NEAR(ray.to.y, 0.5f, 0.02f);
    float lowest = 1e9f;
    // Looking at the start points is enough: the four bottom edges have both ends at the lowest
    // height.
    for (std::size_t i = 1; i < DebugDraw::Lines().size(); ++i) lowest = std::min(lowest, DebugDraw::Lines()[i].from.y);
    EXPECT_NEAR(lowest, 0.0f, 0.02f);

    DebugDraw::Clear();
    ShowPenetration none(physics, nullptr);
    none.maxNeighbours = -1;
    EXPECT_EQ(none.OnDrawGizmos(), 0);
    // This box still overlaps the floor, so the zero comes from the negative neighbour limit and
    // not from a missing collider.
    ShowPenetration noBuffer(physics, &own);
    noBuffer.maxNeighbours = -1;
    EXPECT_EQ(noBuffer.OnDrawGizmos(), 0);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

}  // namespace
}  // namespace torvane::Scripts::Debug
