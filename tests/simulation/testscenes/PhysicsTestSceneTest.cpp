/*
 * Loads test scenes from JSON into a physics scene, probes them with rays and drives cars over
 * them. The oval is checked by its collider count and by casts onto its roads and walls, and bad
 * descriptions must be refused. The last two tests step a car with constant input through a rig,
 * so that a flight over a ramp and the creep down a slope can be compared with plain gravity.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/engine/Debug.h"
#include "support/CarRig.h"
#include "support/MathPrinters.h"
#include "support/PhysicsTestScene.h"

namespace torvane {
namespace {

using testing::CarRig;

TEST(PhysicsTestScene, TheOvalIsAClosedRoadWithWallsOnBothSides) {
    CarRig rig;
    ASSERT_TRUE(PhysicsTestScene::Load("test_scenes/RoadAndWalls.json", rig.scene, rig.layers.GetTrackLayer()));
    // In 20 m pieces of road, left wall and right wall: 15 per straight, 10 per curve; and a gate.
    EXPECT_EQ(rig.scene.ColliderCount(), (15 + 10 + 15 + 10) * 3 + 1);
    // Room for four hits gives the count a meaning: a result of 1 shows that no second collider
    // overlaps at the probed point.
    std::array<platform::engine::RaycastHit, 4> hits;
    const std::uint32_t track = LayerMask(rig.layers.GetTrackLayer());
    // Down onto each straight and curve, and outward from the road into a wall.
    for (Vector3 point : {Vector3(0, 5, 110), Vector3(60, 5, 360), Vector3(120, 5, 110), Vector3(60, 5, -60)}) {
        EXPECT_EQ(rig.scene.Raycast(point, Vector3::Down(), hits, 10.0f, track), 1) << point.ToString();
    }
    ASSERT_EQ(rig.scene.Raycast({0, 1, 110}, Vector3::Left(), hits, 20.0f, track), 1);
    EXPECT_TRUE(hits[0].collider->CompareTag("Wall"));
    EXPECT_NEAR(hits[0].distance, 8.0f, 1e-4f);
    EXPECT_EQ(rig.scene.Raycast({120, 1, 110}, Vector3::Right(), hits, 20.0f, track), 1);
}

TEST(PhysicsTestScene, AMalformedSceneAddsNothing) {
    platform::engine::PhysicsScene scene;
    std::string error;
    // The box stands before the unknown kind, so a loader that left behind what it had created up
    // to the error would fail the count below.
    const auto json = nlohmann::json::parse(R"({"colliders": [{"kind": "box"}, {"kind": "sphere"}]})");
    EXPECT_FALSE(PhysicsTestScene::FromJson(json, scene, 12, error));
    EXPECT_EQ(scene.ColliderCount(), 0);
    EXPECT_NE(error.find("sphere"), std::string::npos);
    EXPECT_FALSE(PhysicsTestScene::FromJson(nlohmann::json::parse(R"({"colliders": [{"kind": "road", "width": 0}]})"), scene, 12, error));
}

TEST(PhysicsTestScene, ARampGivesAirTimeInWhichOnlyGravityActsAndTheCarLandsUpright) {
    CarRig rig;
    ASSERT_TRUE(PhysicsTestScene::Load("test_scenes/ProvingGround.json", rig.scene, rig.layers.GetTrackLayer()));
    CarPhysics& car = rig.AddCar({40, CarRig::RideHeight, 0});
    UserInput drive;
    drive.Thrust = 1.0f;
    rig.Run(car, drive, 50);
    // Setting the speed by hand keeps the jump independent of how quickly the engine gets the car
    // to 25 m/s.
    car.Rb().velocity = {0, 0, 25};
    int airborne = 0;
    bool landed = false;
    for (int i = 0; i < 300 && !landed; ++i) {
        rig.Run(car, drive, 1);
        // Contact counts as a landing after at least one airborne step, since the car is also
        // grounded on its way to the ramp. The exact comparison of the acceleration leaves no room
        // for drag or thrust in the air.
        if (car.Body().IsJumping()) {
            ++airborne;
            ASSERT_EQ(car.Rb().linearAcceleration, Vector3(0, -9.81f, 0)) << "step " << i;
        } else if (airborne > 0 && car.Body().IsGrounded()) {
            landed = true;
        }
    }
    EXPECT_GT(airborne, 15) << "more than 0.3 s in the air";
    EXPECT_TRUE(landed);
    EXPECT_LT(Vector3::Angle(Vector3::Up(), car.Body().up()), 45.0f);
}

TEST(PhysicsTestScene, HeldOnTheBrakeOnASlopeTheCarCreepsDownOneStepOfGravityAtATime) {
    CarRig rig;
    ASSERT_TRUE(PhysicsTestScene::Load("test_scenes/ProvingGround.json", rig.scene, rig.layers.GetTrackLayer()));
    // The 10 degree slope rises toward +Z around z = 60.
    CarPhysics& car = rig.AddCar({0, 1.0f + CarRig::RideHeight, 60}, Quaternion::Euler(-10, 0, 0));
    UserInput brake;
    brake.BrakeIntensity = 1.0f;
    // These steps let the car settle, so that the 50 measured afterwards show the steady creep
    // alone.
    rig.Run(car, brake, 200);
    const Vector3 before = car.Rb().position;
    rig.Run(car, brake, 50);
    const float speed = (car.Rb().position - before).Magnitude() / (50 * CarRig::DeltaTime);
    // Each step the stop rule cancels the speed the slope gave in the step before.
    EXPECT_NEAR(speed, 9.81f * std::sin(10.0f * MathHelpers::Deg2Rad) * CarRig::DeltaTime, 0.01f);
}

}  // namespace
}  // namespace torvane
