/*
 * Checks the small driving scenes: keys turned into user input, the sweep that stops a fast car at
 * a track surface, and cars driven over a flat floor. The scene tests all follow one order: fill
 * in the template and spawn points, call Start with a physics scene and a key lookup, then
 * alternate Update and FixedUpdate. Results are read from the positions of the cars' bodies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "presentation/testscenes/CarTest.h"
#include "presentation/testscenes/PhysicsSceneRunner.h"

namespace torvane::Scripts {
namespace {

DigitalInputController MockController() {
    return DigitalInputController(platform::engine::AnimationCurve::Linear(-1.0f, -1.0f, 1.0f, 1.0f), 1.0f, 1.5f, 0.6f);
}

TEST(CarTestKeyInput, ThrottleBrakeAndSteeringFromHeldKeys) {
    struct Case {
        const char* name;
        bool left, brake, right, throttle;
        float thrust, brakeIntensity, steering;
    };
    // One second of holding reaches full lock with the single-side time 1.
    for (const Case c :
         {Case{"W and S", false, true, false, true, 1.0f, 0.0f, 0.0f}, Case{"S", false, true, false, false, 0.0f, 1.0f, 0.0f},
          Case{"none", false, false, false, false, 0.0f, 0.0f, 0.0f}, Case{"D", false, false, true, false, 0.0f, 0.0f, 25.0f},
          Case{"A and W", true, false, false, true, 1.0f, 0.0f, -25.0f}}) {
        // A new controller for each case, since the steering position builds up over calls and
        // would leak into the next one.
        DigitalInputController controller = MockController();
        UserInput input;
        // Seventy frames of 1/60 s are about 1.17 s, a little more than full lock needs, so the
        // result is the held limit of 25 and not a point on the ramp.
        for (int i = 0; i < 70; ++i) input = BuildKeyInput(controller, c.left, c.brake, c.right, c.throttle, 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(input.Thrust, c.thrust) << c.name;
        EXPECT_FLOAT_EQ(input.BrakeIntensity, c.brakeIntensity) << c.name;
        EXPECT_NEAR(input.SteeringAngle, c.steering, 1e-4f) << c.name;
        // Thrust and braking exclude each other: with W and S both held, the throttle wins and the
        // brake reads 0.
        EXPECT_FALSE(input.Thrust > 0.0f && input.BrakeIntensity > 0.0f) << c.name;
    }
}

TEST(CarTest1Probe, PullsBackBeforeATrackSurfaceAndIgnoresOtherLayers) {
    platform::engine::PhysicsScene scene;
    auto& wall = scene.CreateBox(Vector3::Zero(), {10.0f, 4.0f, 1.0f});
    wall.SetPose({0.0f, 1.0f, 10.0f}, Quaternion::Identity());
    wall.SetLayer(CarTest1::kTrackLayer);
    auto& other = scene.CreateBox(Vector3::Zero(), {10.0f, 4.0f, 1.0f});
    other.SetPose({0.0f, 1.0f, 5.0f}, Quaternion::Identity());
    other.SetLayer(3);
    CarTest1 test;
    // The car spawns 50 m to the side, away from the line along which the probes run.
    test._spawnPoint.position = {50.0f, 1.0f, 0.0f};
    test.Start(scene, [](const char*) { return false; });

    const Vector3 p0(0.0f, 1.0f, 8.0f);
    const Vector3 pf(0.0f, 1.0f, 12.0f);
    // The result is an offset to add to the end point, not a position, so zero means that the move
    // may stand.
    const Vector3 end = pf + test.ContinuousCollision(p0, pf);
    // The wall is 1 m thick and centred at z 10, so its near face is at 9.5. The end is held 0.25
    // short of it, at 9.25, which makes the offset from 12 equal to -2.75.
    EXPECT_NEAR(end.z, 9.5f - 0.25f, 1e-3f);
    EXPECT_NEAR(end.x, 0.0f, 1e-4f);
    EXPECT_NEAR(end.y, 1.0f, 1e-4f);
    // Short of the wall, through the other layer, and standing still: no pull-back.
    EXPECT_EQ(test.ContinuousCollision({0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 8.0f}), Vector3::Zero());
    EXPECT_EQ(test.ContinuousCollision(p0, p0), Vector3::Zero());
}

void AddFloor(platform::engine::PhysicsScene& scene) {
    auto& floor = scene.CreateBox(Vector3::Zero(), {400.0f, 1.0f, 400.0f});
    // A slab 1 m thick centred at -0.5 has its top at y 0, the height from which the spawn points
    // are measured.
    floor.SetPose({0.0f, -0.5f, 0.0f}, Quaternion::Identity());
    floor.SetLayer(CarTest1::kTrackLayer);
}

TEST(CarTestScene, TwoCarsHeadOnDriveThroughEachOther) {
    platform::engine::PhysicsScene scene;
    AddFloor(scene);
    CarTest test;
    test._carTemplate = Debug::TestCarTemplate();
    test._spawnPointA = {{0.0f, 0.9f, -6.0f}, Quaternion::Identity()};
    test._spawnPointB = {{0.0f, 0.9f, 6.0f}, Quaternion::Euler(0.0f, 180.0f, 0.0f)};
    // string_view compares the characters; comparing the two const char pointers directly would
    // compare addresses. One key drives each car.
    test.Start(scene, [](const char* key) { return std::string_view(key) == "W" || std::string_view(key) == "Up"; });
    for (int step = 0; step < 300; ++step) {
        test.Update();
        test.FixedUpdate(1.0f / 50.0f);
    }
    // Both cars start on the line x = 0, facing each other 12 m apart. Ending beyond the other's
    // starting point within the 6 s means that neither was stopped on the way.
    EXPECT_GT(test.Car1()->Car().Rb().position.z, 6.0f);
    EXPECT_LT(test.Car2()->Car().Rb().position.z, -6.0f);
}

TEST(CarTestScene, HalfTimeFactorIsSlowMotion) {
    const auto distance = [](float factor) {
        // Scene and car are built anew for each factor, so both runs start from rest at the same
        // place.
        platform::engine::PhysicsScene scene;
        AddFloor(scene);
        CarTest1 test;
        test._carTemplate = Debug::TestCarTemplate();
        test._spawnPoint = {{0.0f, 0.9f, 0.0f}, Quaternion::Identity()};
        test._deltaTimeFactor = factor;
        test.Start(scene, [](const char* key) { return std::string_view(key) == "W"; });
        for (int step = 0; step < 100; ++step) {
            test.Update();
            test.FixedUpdate(1.0f / 50.0f);
        }
        return test.Car()->Rb().position.z;
    };
    const float full = distance(1.0f);
    const float half = distance(0.5f);
    EXPECT_GT(full, 1.0f);
    EXPECT_GT(half, 0.0f);
    // From rest, distance grows faster than time: under steady acceleration, half the time gives a
    // quarter of the way. Slow motion must therefore cover less than half the distance, not just
    // less.
    EXPECT_LT(half, full * 0.5f);
}

}  // namespace
}  // namespace torvane::Scripts
