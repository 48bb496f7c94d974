/*
 * Checks where the chase cameras stand, how wide they look and how they roll, frame by frame. A
 * test picks a camera, gives the car a speed with Drive, runs some frames and compares the pose
 * with numbers worked out from the camera's table row. Only the speed is set and the car never
 * moves, so a camera at rest stands at minus its distance on Z unless the test moves visual. The
 * first Rig call builds and sets up the cameras, so whatever set-up should see has to be in place
 * before it.
 */
#include "presentation/cameras/CarSmoothFollow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "driving/input/ArcadeCarInputHandler.h"
#include "presentation/cameras/CameraTestRig.h"

namespace torvane {
namespace {

using testing::CameraTest;
using Type = GameplayCameraType;

constexpr float Tolerance = 1e-3f;

class CarSmoothFollowTest : public CameraTest {
protected:
    // The cast is unchecked and holds only while the rig makes its BehindLow camera a
    // CarSmoothFollow.
    CarSmoothFollow& Low() { return static_cast<CarSmoothFollow&>(*Rig().GetCamera(Type::BehindLow)); }
};

TEST_F(CarSmoothFollowTest, TakesItsRowFromTheTable) {
    struct Case {
        Type type;
        float distance, height, lookAtHeight, snapTime, minFov, maxFov;
    };
    for (const Case& c : {Case{Type::BehindHigh, 14.0f, 21.0f, 5.0f, 0.75f, 60.0f, 70.0f},
                          Case{Type::BehindLow, 4.28f, 1.98f, 1.39f, 0.15f, 60.0f, 72.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const auto& camera = static_cast<CarSmoothFollow&>(*Rig().GetCamera(c.type));
        EXPECT_FLOAT_EQ(camera.Distance(), c.distance);
        EXPECT_FLOAT_EQ(camera.Height(), c.height);
        EXPECT_FLOAT_EQ(camera.LookAtHeight(), c.lookAtHeight);
        EXPECT_FLOAT_EQ(camera.RotationSnapTime(), c.snapTime);
        EXPECT_FLOAT_EQ(camera.FovRange().x, c.minFov);
        EXPECT_FLOAT_EQ(camera.FovRange().y, c.maxFov);
    }
}

TEST_F(CarSmoothFollowTest, AStandingCarIsFilmedFromItsRowsDistanceAndHeight) {
    visual->SetPosition({3.0f, 0.0f, 7.0f});
    Rig().SetActiveCamera(Type::BehindLow);
    const auto& camera = CameraOf(Type::BehindLow);
    // With 0 frames the camera must already stand in place from being activated, without gliding
    // in; after 50 more it must not have drifted.
    for (int frames : {0, 50}) {
        Frames(frames);
        SCOPED_TRACE(frames);
        EXPECT_NEAR(camera.position().x, 3.0f, Tolerance);
        EXPECT_NEAR(camera.position().y, 1.98f, Tolerance);
        EXPECT_NEAR(camera.position().z, 7.0f - 4.28f, Tolerance);
        EXPECT_FLOAT_EQ(FieldOfView(Type::BehindLow), 60.0f);
    }
    EXPECT_NEAR(Low().CarCameraDistance(), Vector3::Dot(visual->position() - camera.position(), camera.forward()), Tolerance)
        << "the target's depth in the camera's frame";
    EXPECT_NEAR(listener->position().z, 7.0f, Tolerance) << "the listener rides with the car";
}

TEST_F(CarSmoothFollowTest, AtTopSpeedItSettlesAMetreFurtherBackAndWidensToMaxFov) {
    Rig().SetActiveCamera(Type::BehindLow);
    Drive(TopSpeed(), {0.0f, 0.0f, TopSpeed()});
    Frames(200);
    // The extra distance follows the share of top speed, signed: 1 adds 1 m, and the -0.5 of the
    // reversing case below takes 0.5 m off, 4.28 - 0.5 = 3.78. The 200 frames are 4 s, enough for
    // the blend to settle.
    EXPECT_NEAR(CameraOf(Type::BehindLow).position().z, -(4.28f + 1.0f), Tolerance);
    EXPECT_FLOAT_EQ(FieldOfView(Type::BehindLow), 72.0f);

    Drive(-TopSpeed() / 2.0f, {0.0f, 0.0f, -TopSpeed() / 2.0f});
    Frames(200);
    EXPECT_NEAR(CameraOf(Type::BehindLow).position().z, -(4.28f - 0.5f), Tolerance) << "reversing pulls it closer";
}

TEST_F(CarSmoothFollowTest, NitroRampsTheTopSpeedEndAndFallsBackFaster) {
    Rig().SetActiveCamera(Type::BehindLow);
    Drive(TopSpeed(), {0.0f, 0.0f, TopSpeed()});
    Rig().SetUsingNitro(true);
    Frames(25);
    // Half a second into the 1 s ramp: the ease-in-out curve gives 0.5 of the 10 degrees.
    EXPECT_NEAR(Low().TimeInNitro(), 0.5f, Tolerance);
    EXPECT_NEAR(FieldOfView(Type::BehindLow), 72.0f + 5.0f, 0.01f);
    Rig().SetUsingNitro(false);
    // One frame less would take off 16 x 0.02 x 1.5 = 0.48 and leave 0.02 s. The 17th overshoots
    // to -0.01, which must be held at zero.
    Frames(17);  // 0.34 s at 1.5 times the rate: past zero
    EXPECT_FLOAT_EQ(Low().TimeInNitro(), 0.0f);
    EXPECT_FLOAT_EQ(FieldOfView(Type::BehindLow), 72.0f);
}

TEST_F(CarSmoothFollowTest, RearViewLooksBackFromInFrontAndSnapsBackOnRelease) {
    Rig().SetActiveCamera(Type::BehindLow);
    Rig().LookBack(true);
    // A single frame is enough because the rear view does not blend in: 5 m in front of the car, 2
    // m up, facing back, with the field of view at its lower end.
    Frames(1);
    const auto& camera = CameraOf(Type::BehindLow);
    EXPECT_NEAR(camera.position().y, 2.0f, Tolerance);
    EXPECT_NEAR(camera.position().z, 5.0f, Tolerance);
    EXPECT_NEAR(camera.forward().z, -1.0f, Tolerance);
    EXPECT_FLOAT_EQ(FieldOfView(Type::BehindLow), 60.0f);
    Rig().LookBack(false);
    Frames(1);
    EXPECT_NEAR(camera.position().z, -4.28f, Tolerance) << "no blend from the rear view";
    EXPECT_NEAR(camera.position().y, 1.98f, Tolerance);
}

TEST_F(CarSmoothFollowTest, HeadBobRollsAgainstTheSteeringAtThePerFrameRate) {
    auto* handler = car->entity()->AddComponent<ArcadeCarInputHandler>();
    handler->SetInputDirection({-1.0f, 0.0f});
    Rig().SetActiveCamera(Type::BehindLow);
    Rig().SetBobEnable(true);
    Frames(1);
    // Blend 0.2 of the way from 0 to +25 degrees each frame: 5, then 9.
    EXPECT_NEAR(Low().BobAngle(), 5.0f, Tolerance);
    // The share is taken of what is left: 5 + 0.2 x (25 - 5) = 9. Steering left, -1, rolls to the
    // positive side.
    Frames(1);
    EXPECT_NEAR(Low().BobAngle(), 9.0f, Tolerance);
    EXPECT_NEAR(CameraOf(Type::BehindLow).eulerAngles().z, 9.0f, 0.01f);
}

TEST_F(CarSmoothFollowTest, ACarWithoutTopSpeedKeepsTheCameraFinite) {
    // Empty parameters leave the car without a top speed, so a share of it would mean dividing by
    // zero. The data is replaced before the first Rig call, and the camera must then behave as at
    // standstill, with the lowest field of view.
    car->BaseCarInfo().SetData(CarInfo(CarParams{}));
    Rig().SetActiveCamera(Type::BehindLow);
    Drive(10.0f, {0.0f, 0.0f, 10.0f});
    Frames(5);
    EXPECT_TRUE(std::isfinite(CameraOf(Type::BehindLow).position().z));
    EXPECT_FLOAT_EQ(FieldOfView(Type::BehindLow), 60.0f);
}

}  // namespace
}  // namespace torvane
