/*
 * Checks the top-down camera: its tilt, its distance, its lead ahead of the car and its lift. The
 * camera works out a focus point, the target plus a lead, and stands back from it along its line
 * of sight by a distance that depends on the device orientation. The focus point is right after
 * one frame, whereas the camera glides towards its place, so tests of the pose call Settle first.
 */
#include "presentation/cameras/GameCamera.h"

#include <gtest/gtest.h>

#include "platform/engine/services/PreferenceStore.h"
#include "presentation/cameras/CameraTestRig.h"

namespace torvane {
namespace {

using platform::engine::DeviceOrientation;
using platform::engine::Input;
using testing::CameraTest;
using Type = GameplayCameraType;

constexpr float Tolerance = 1e-3f;

class GameCameraTest : public CameraTest {
protected:
    GameCamera& TopDown() { return static_cast<GameCamera&>(*Rig().GetCamera(Type::Fixed)); }
    // The follow glides in from the origin at 3 per second: 10 s settles it.
    void Settle() { Frames(500); }
};

TEST_F(GameCameraTest, LooksDownAt45DegreesFromItsInitialDistanceAtRest) {
    Rig().SetActiveCamera(Type::Fixed);
    Settle();
    const auto& camera = CameraOf(Type::Fixed);
    EXPECT_NEAR(camera.eulerAngles().x, 45.0f, Tolerance);
    EXPECT_NEAR(camera.eulerAngles().y, 0.0f, Tolerance);
    // 20 m along the line of sight: 14.142 m up and back.
    EXPECT_NEAR(camera.position().y, 14.1421f, Tolerance);
    EXPECT_NEAR(camera.position().z, -14.1421f, Tolerance);
    EXPECT_NEAR(TopDown().CarCameraDistance(), 20.0f, Tolerance);
    EXPECT_FLOAT_EQ(FieldOfView(Type::Fixed), 40.0f);
    // The fallback of -1 tells a value that was never saved from a saved 20.
    EXPECT_FLOAT_EQ(platform::engine::PreferenceStore::GetFloat(TopDown().minDistanceConfig.SavedId(), -1.0f), 20.0f)
        << "the tunables are written back at the first frame";
}

TEST_F(GameCameraTest, OrientationScalesEveryDistanceAndUnknownOrFlatKeepsTheLast) {
    struct Case {
        DeviceOrientation orientation;
        float distance;
    };
    Rig().SetActiveCamera(Type::Fixed);
    // Gets the first frame out of the way before subscribing, so that only the changes made below
    // are counted.
    Frames(1);
    int changes = 0;
    Rig().EventOrientationChanged.Subscribe([&] { ++changes; });
    // Landscape scales the distance by 0.5625: 20 x 0.5625 = 11.25. Both flat positions follow a
    // landscape one, so keeping the last scale shows as 11.25 and falling back to portrait would
    // show as 20.
    const Case cases[] = {{DeviceOrientation::Portrait, 20.0f},        {DeviceOrientation::LandscapeLeft, 11.25f},
                          {DeviceOrientation::FaceUp, 11.25f},         {DeviceOrientation::PortraitUpsideDown, 20.0f},
                          {DeviceOrientation::LandscapeRight, 11.25f}, {DeviceOrientation::FaceDown, 11.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        Input::SetDeviceOrientation(c.orientation);
        Settle();
        EXPECT_NEAR(TopDown().CarCameraDistance(), c.distance, Tolerance);
    }
    // The flat positions raise the event too, although they leave the distance alone.
    EXPECT_EQ(changes, 6);
}

TEST_F(GameCameraTest, LeadsAlongTheVelocityAndAfterTheRaceAlongItsHeading) {
    Rig().SetActiveCamera(Type::Fixed);
    // The forward speed is 0, so the lead can only come from the velocity. Its upward part of 3
    // must neither lengthen nor tilt the lead.
    Drive(0.0f, {TopSpeed(), 3.0f, 0.0f});
    Frames(1);
    // Lead share 1 at top speed: 1 x (50 - 20) x 0.5 = 15 m along the level velocity.
    EXPECT_NEAR(TopDown().FocusPoint().x, 15.0f, Tolerance);
    EXPECT_NEAR(TopDown().FocusPoint().z, 0.0f, Tolerance);
    Rig().SetRaceOver();
    // Were the velocity still used, the focus would move to negative X. After the race it is
    // ignored, and the lead keeps its full 15 m even at this low speed.
    Drive(0.0f, {-5.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(TopDown().FocusPoint().x, 0.0f, Tolerance);
    EXPECT_NEAR(TopDown().FocusPoint().z, 15.0f, Tolerance) << "the fixed lead along world +Z";
}

TEST_F(GameCameraTest, TheLiftIsTheTargetsHeightAtSetUp) {
    visual->SetPosition({0.0f, 2.0f, 0.0f});
    // The first Rig call is made here and takes the lift from the target's height of 2. Raising
    // the target to 6 afterwards moves the focus but not the lift.
    Rig().SetActiveCamera(Type::Fixed);
    visual->SetPosition({0.0f, 6.0f, 0.0f});
    Settle();
    // Focus at the target (y 6), backed away 20 m (14.142 up), lifted by the 2 m of set-up.
    EXPECT_NEAR(CameraOf(Type::Fixed).position().y, 6.0f + 14.1421f + 2.0f, Tolerance);
}

}  // namespace
}  // namespace torvane
