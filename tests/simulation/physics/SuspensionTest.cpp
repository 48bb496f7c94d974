/*
 * Holds a wheel over small flat meshes and checks the spring force, the ground contact and the
 * surface it reports. The fixture shares one scene, one set of layers and one wheel: a test adds
 * pads, places the wheel and asks for the force, and that call refreshes what the getters return.
 * It also remembers the compression for the damper, so the number and order of force calls matter.
 * The last two tests check how texture coordinates become surface numbers, first on bare values
 * and then under whole cars.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "simulation/physics/Suspension.h"
#include "support/CarRig.h"
#include "support/MathPrinters.h"
#include "support/PhysicsTestScene.h"

namespace torvane {
namespace {

using platform::engine::TriangleMesh;

// A flat 4 x 4 m square at height y whose every vertex carries the texture coordinate uv.
TriangleMesh Pad(float y, Vector2 uv) {
    TriangleMesh mesh;
    mesh.vertices = {{-2, y, -2}, {-2, y, 2}, {2, y, 2}, {2, y, -2}};
    // With the same uv at the four corners, interpolation gives that uv wherever the wheel
    // touches, so a pad stands for one surface.
    mesh.uvs = {uv, uv, uv, uv};
    // This winding turns both triangles toward +y, where the wheel is: for the first, (0,0,4) x
    // (4,0,4) = (0,16,0).
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

class SuspensionTest : public ::testing::Test {
protected:
    SuspensionTest() : wheel(scene, Vector3::Zero()) { wheel.Setup(layers); }

    void AddPad(float y, Vector2 uv) {
        auto* pad = scene.CreateMesh(Pad(y, uv));
        pad->SetLayer(layers.GetTrackLayer());
    }

    void PlaceWheel(float height) { wheel.FollowCar({0, height, 0}, Quaternion::Identity()); }

    // Members are built in declaration order and wheel takes scene in its constructor, so scene
    // has to stay above wheel.
    platform::engine::PhysicsScene scene;
    testing::FixedLayers layers;
    Suspension wheel;
};

TEST_F(SuspensionTest, SpringAndDamperPushAlongTheContactNormal) {
    AddPad(0.0f, {1, 1});
    PlaceWheel(0.35f);
    // Kept in a variable because a repeated call sees no change in compression and returns less.
    const Vector3 first = wheel.GetSuspensionForce(Vector3::Up());
    // 0.05 m compressed: 0.05 x 50000 spring + 0.05 x 100000 damper (from rest).
    EXPECT_NEAR(first.y, 2500.0f + 5000.0f, 0.1f);
    EXPECT_TRUE(wheel.IsGrounded());
    EXPECT_EQ(wheel.CurrentSurfaceId(), 3);
    EXPECT_NEAR(wheel.GetSuspensionForce(Vector3::Up()).y, 2500.0f, 0.1f) << "no change, no damping";
}

TEST_F(SuspensionTest, AWheelWithoutContactGivesNoForceAndKeepsItsSurface) {
    AddPad(0.0f, {1, 0});
    PlaceWheel(0.3f);
    // The result is dropped, but the call is needed: it reads surface 1 and stores a compression
    // of 0.1 m for the next call to compare with.
    wheel.GetSuspensionForce(Vector3::Up());
    EXPECT_EQ(wheel.CurrentSurfaceId(), 1);
    PlaceWheel(0.5f);  // just lost contact after being compressed: the damper term is cut at 0
    EXPECT_EQ(wheel.GetSuspensionForce(Vector3::Up()), Vector3::Zero());
    EXPECT_FALSE(wheel.IsGrounded());
    EXPECT_EQ(wheel.CurrentSurfaceId(), 1);
    EXPECT_EQ(wheel.SpringLength(), wheel.springMaxLength);
}

TEST_F(SuspensionTest, ASuddenCompressionIsCappedAtTheSpringStrength) {
    auto* slope = scene.CreateMesh(Pad(0.0f, {0, 0}));
    slope->SetLayer(layers.GetTrackLayer());
    // The pad turns about the origin, straight below the wheel, so the distance to the ground
    // stays 0.02 m despite the tilt. The two terms add up to 57000, which is above the cap.
    slope->SetPose(Vector3::Zero(), Quaternion::Euler(0, 0, 20));
    PlaceWheel(0.02f);  // 0.38 m at once: 19000 spring + 38000 damper
    const Vector3 force = wheel.GetSuspensionForce(Vector3::Up());
    EXPECT_NEAR(force.Magnitude(), wheel.springStrengh, 0.5f);
    EXPECT_NEAR(Vector3::Angle(force, Vector3::Up()), 20.0f, 1e-3f) << "along the slope's normal";
}

TEST_F(SuspensionTest, TheNearerOfTwoCollidersDecidesWhateverTheirOrder) {
    AddPad(0.0f, {0, 1});  // farther, surface 2, created first
    AddPad(0.1f, {1, 0});  // nearer, surface 1
    PlaceWheel(0.35f);
    wheel.GetSuspensionForce(Vector3::Up());
    EXPECT_EQ(wheel.CurrentSurfaceId(), 1);
    EXPECT_NEAR(wheel.SpringLength(), 0.25f, 1e-6f);

    // The same two pads in a fresh scene, created in the opposite order, so neither "first wins"
    // nor "last wins" could pass both halves.
    platform::engine::PhysicsScene other;
    Suspension second(other, Vector3::Zero());
    second.Setup(layers);
    other.CreateMesh(Pad(0.1f, {1, 0}))->SetLayer(layers.GetTrackLayer());
    other.CreateMesh(Pad(0.0f, {0, 1}))->SetLayer(layers.GetTrackLayer());
    second.FollowCar({0, 0.35f, 0}, Quaternion::Identity());
    second.GetSuspensionForce(Vector3::Up());
    EXPECT_EQ(second.CurrentSurfaceId(), 1);
}

TEST_F(SuspensionTest, SeesOnlyTheTrackLayerAndNoTriggers) {
    // Both pads are within the spring's reach, 0.25 m and 0.15 m below the wheel, so a missing
    // filter would show up as a force.
    auto* car = scene.CreateMesh(Pad(0.1f, {1, 1}));
    car->SetLayer(layers.GetCarColliderLayer());
    auto* trigger = scene.CreateMesh(Pad(0.2f, {1, 1}));
    trigger->SetLayer(layers.GetTrackLayer());
    trigger->SetTrigger(true);
    PlaceWheel(0.35f);
    EXPECT_EQ(wheel.GetSuspensionForce(Vector3::Up()), Vector3::Zero());
}

TEST(SuspensionSurfaceCode, CornersOfTheTextureMarkTheSurface) {
    struct Case {
        Vector2 uv;
        int code;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A u in (0.5, 1] adds 1 and a v in (0.5, 1] adds 2. Exactly 0.5 is out and exactly 1 is in.
    // NaN adds nothing, so (NaN, 0.9) gives 0 + 2.
    const Case cases[] = {{{0.5f, 0.51f}, 2},
                          {{0.75f, 0.2f}, 1},
                          {{1, 1}, 3},
                          {{1.2f, 1}, 2},
                          {{0, 0}, 0},
                          {{-0.7f, 0.5f}, 0},
                          {{std::nextafter(0.5f, 1.0f), std::nextafter(1.0f, 2.0f)}, 1},
                          {{nan, 0.9f}, 2}};
    for (const Case& c : cases) EXPECT_EQ(Suspension::SurfaceCode(c.uv), c.code) << c.uv.x << ", " << c.uv.y;
}

TEST(SuspensionSurfaceCode, AWheelOnEachLaneOfATestRoadReadsThatLanesSurface) {
    testing::CarRig rig;
    RoadStrip road;
    road.position = {0, 0, -20};
    road.length = 60;
    road.width = 16;
    road.laneSurfaces = {0, 1, 2, 3};
    PhysicsTestScene::AddRoad(rig.scene, road, rig.layers.GetTrackLayer());
    for (int lane = 0; lane < 4; ++lane) {
        // Four lanes of 4 m have their centres at x = -6, -2, 2 and 6. As laneSurfaces lists 0 to
        // 3 in order, the lane index is also the expected surface.
        CarPhysics& car = rig.AddCar({-6.0f + 4.0f * static_cast<float>(lane), testing::CarRig::RideHeight, 0});
        UserInput idle;
        rig.Run(car, idle, 1);
        EXPECT_TRUE(car.Body().IsGrounded());
        EXPECT_EQ(car.Body().GetSurfaceId(), lane);
    }
}

}  // namespace
}  // namespace torvane
