/*
 * Checks the parts that the car's dynamics are built on: the sum of collision responses, the body
 * that carries box, collider and wheels along with the rigid body, and the search for a contact
 * point. The pose goes from the rigid body through a sync to the collider and the suspensions,
 * whose ground contacts then decide between grounded and jumping and give the surface id. Expected
 * positions are worked out by hand from the test car's measurements.
 */
#include <gtest/gtest.h>

#include "simulation/physics/Collision.h"
#include "support/CarRig.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

TEST(CollisionResolution, OnlyTheVectorsMakeItNonEmpty) {
    CollisionResolution wallOnly;
    wallOnly.HitWall = true;
    EXPECT_TRUE(wallOnly.IsEmpty());
    CollisionResolution negativeZero;
    // Negative zero compares equal to zero, so it counts as empty, while 1e-30 below does not: the
    // test for emptiness is exact and has no tolerance.
    negativeZero.PositionCorrection = {-0.0f, 0.0f, -0.0f};
    EXPECT_TRUE(negativeZero.IsEmpty());
    CollisionResolution tiny;
    tiny.AngularVelocityChange.y = 1e-30f;
    EXPECT_FALSE(tiny.IsEmpty());
}

TEST(CarLogicCache, SumsResultsAndKeepsTheWallFlagThroughAReset) {
    CarLogicCache cache;
    CollisionResolution a;
    a.PositionCorrection = {1, 0, 0};
    a.HitWall = true;
    CollisionResolution b;
    b.PositionCorrection = {0, 0, 2};
    b.LinearVelocityChange = {0, 3, 0};
    cache.AggregateCollisionResponse(a);
    cache.AggregateCollisionResponse(b);
    EXPECT_EQ(cache.GetCollisionResolution().PositionCorrection, Vector3(1, 0, 2));
    EXPECT_TRUE(cache.GetCollisionResolution().HitWall);
    // The reset clears the vectors only. The wall flag outlives it and goes away when a whole new
    // resolution is set, as the last two lines show.
    cache.ResetCollisionResolution();
    EXPECT_TRUE(cache.GetCollisionResolution().IsEmpty());
    EXPECT_TRUE(cache.GetCollisionResolution().HitWall);
    cache.SetCollisionResolution({});
    EXPECT_FALSE(cache.GetCollisionResolution().HitWall);
}

TEST(CarPhysicalBody, GroundedNeedsBothRearWheelsAndJumpingNoWheel) {
    testing::CarRig rig;
    rig.AddWall({0, -0.5f, 10.5f}, 0.0f, {20, 1, 20});  // ground under the front wheels only
    CarPhysics& car = rig.AddCar({0, testing::CarRig::RideHeight, 0});
    UserInput idle;
    rig.Run(car, idle, 1);
    // Grounded and jumping are not opposites: with just the front wheels down, both are false.
    EXPECT_FALSE(car.Body().IsGrounded());
    EXPECT_FALSE(car.Body().IsJumping());
    car.Rb().position.y += 5.0f;
    // The height was written straight to the rigid body, so the body is brought to the new pose
    // before the step looks for ground.
    car.Body().SyncToRigidBody(car.Rb());
    rig.Run(car, idle, 1);
    EXPECT_TRUE(car.Body().IsJumping());
}

TEST(CarPhysicalBody, TheSurfaceIsTheSmallerOfTheRearWheels) {
    testing::CarRig rig;
    RoadStrip road;
    road.position = {0, 0, -10};
    road.length = 20;
    road.width = 4;
    // The ids differ and the left one is the larger, so taking the left wheel's id or the maximum
    // would fail the last check.
    road.laneSurfaces = {3, 1};  // left lane 3, right lane 1
    PhysicsTestScene::AddRoad(rig.scene, road, rig.layers.GetTrackLayer());
    CarPhysics& car = rig.AddCar({0, testing::CarRig::RideHeight, 0});
    UserInput idle;
    rig.Run(car, idle, 1);
    EXPECT_EQ(car.Body().RearLeftSuspension().CurrentSurfaceId(), 3);
    EXPECT_EQ(car.Body().RearRightSuspension().CurrentSurfaceId(), 1);
    EXPECT_EQ(car.Body().GetSurfaceId(), 1);
}

TEST(CarPhysicalBody, CentreOfMassIsTheWorldCentreOfTheBoxAndMovesTheColliderAndWheels) {
    testing::CarRig rig;
    CarPhysics& car = rig.AddCar({0, 5, 0});
    car.Body().SetRotation(Quaternion::Euler(0, 90, 0));
    // The centre of mass lies 0.8 m above the ground position, hence 5 - 0.8 = 4.2. The rotation
    // is a pure yaw, which leaves that offset upright and x and z unchanged.
    car.Body().SetCenterOfMass({10, 5, 3});
    EXPECT_EQ(car.Body().CenterOfMass(), Vector3(10, 5, 3));
    EXPECT_EQ(car.Body().GroundPosition(), Vector3(10, 4.2f, 3));
    EXPECT_EQ(car.Body().Collider().Position(), Vector3(10, 4.2f, 3));
    // The front-right wheel (0.9, 0.3, 1.6) turned to face +X.
    EXPECT_EQ(car.Body().FrontRightSuspension().Position(), Vector3(10 + 1.6f, 4.5f, 3 - 0.9f));
    EXPECT_EQ(car.Body().forward(), Vector3::Right());
}

// One call of SyncToRigidBodyAgain has to end in the same pose as two full syncs in a row. The
// comparison is exact, so the shorter way may not even round differently.
TEST(CarPhysicalBody, ASecondSyncAloneLeavesTheBodyAsTwoSyncsDo) {
    testing::CarRig rig;
    CarPhysics& twice = rig.AddCar({0, 5, 0});
    CarPhysics& again = rig.AddCar({0, 5, 0});
    for (CarPhysics* car : {&twice, &again}) {
        car->Rb().eulerAngles = {30, 90, 10};
        car->Rb().position = {4, 6, -2};
    }
    twice.Body().SyncToRigidBody(twice.Rb());
    twice.Body().SyncToRigidBody(twice.Rb());
    again.Body().SyncToRigidBodyAgain(again.Rb());
    EXPECT_EQ(again.Body().CenterOfMass(), twice.Body().CenterOfMass());
    EXPECT_EQ(again.Body().GroundPosition(), twice.Body().GroundPosition());
    EXPECT_EQ(again.Body().Collider().Position(), twice.Body().Collider().Position());
    EXPECT_EQ(again.Body().FrontRightSuspension().Position(), twice.Body().FrontRightSuspension().Position());
    // With an unturned offset the ground would be at 6 - 0.8 = 5.2 right below the centre. Pitch
    // and roll tilt the offset, so a yaw alone would not have been enough for this check.
    EXPECT_NE(again.Body().GroundPosition(), Vector3(4, 5.2f, -2)) << "the centre's offset is turned with the car";
}

TEST(CarPhysics, ACarDestroyedAfterItsSceneLeavesTheSceneAlone) {
    auto scene = std::make_unique<platform::engine::PhysicsScene>();
    testing::FixedLayers layers;
    testing::ManualClock clock;
    auto car = std::make_unique<CarPhysics>(*scene, testing::TestCarTemplate(), CarPhysics::GetMockCarInfo(), layers, clock,
                                            Vector3::Zero(), Quaternion::Identity(), 1);
    EXPECT_EQ(scene->ColliderCount(), 1);
    auto other = std::make_unique<CarPhysics>(*scene, testing::TestCarTemplate(), CarPhysics::GetMockCarInfo(), layers, clock,
                                              Vector3::Zero(), Quaternion::Identity(), 2);
    other.reset();
    EXPECT_EQ(scene->ColliderCount(), 1) << "a car gives its collider back";
    // The scene goes first on purpose, although the car was built on a reference to it. No
    // assertion follows: the test passes if the car's destructor gets by without touching the
    // destroyed scene.
    scene.reset();
    car.reset();
}

TEST(Collision, ContactPointFallsBackToTheBoxCentre) {
    testing::CarRig rig;
    // The near wall's face is at z = 2.5 - 0.5 = 2.0. The box is 4 m long and centred at 0.1, so
    // its front is at 2.1, which is 0.1 m inside, and that is the penetration passed in.
    auto& near = rig.AddWall({0, 1, 2.5f}, 0.0f, {20, 4, 1});
    auto& far = rig.AddWall({0, 1, 40}, 0.0f, {20, 4, 1});
    // One buffer serves all three calls, so whatever an earlier call left in it must not be taken
    // for a hit of a later one.
    std::array<platform::engine::RaycastHit, 4> hits;
    const Vector3 center(0, 1, 0.1f);
    const auto contact = [&](const platform::engine::Collider& target, Vector3 penetration) {
        return Collision::GetContactPoint(rig.scene, center, {2, 1, 4}, Quaternion::Identity(), target,
                                          platform::engine::PhysicsScene::AllLayers, 5.0f, hits, penetration, Vector3::Forward());
    };
    EXPECT_NEAR(contact(near, {0, 0, 0.1f}).z, 2.0f, 1e-4f) << "the face the sweep meets";
    EXPECT_EQ(contact(far, {0, 0, 0.1f}), center) << "no hit on the target";
    // Same wall as in the first call, but without a penetration there is no direction in which to
    // back off before sweeping.
    EXPECT_EQ(contact(near, Vector3::Zero()), center) << "swept from the centre it starts inside the target";
}

}  // namespace
}  // namespace torvane
