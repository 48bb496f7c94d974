/*
 * Checks the switcher over the three gameplay cameras: which one is active, what it tells its
 * subscribers, what it shows in the track scene and how it hands a camera over at the end of the
 * race. Tests subscribe a counter or a list to an event, make their requests and compare what
 * arrived. They rely on the rig starting with the top-down type chosen but no camera switched on
 * until SetActiveCamera is called.
 */
#include "presentation/cameras/GameCameraController.h"

#include <gtest/gtest.h>

#include <vector>

#include "presentation/cameras/CarSmoothFollow.h"

#include "presentation/cameras/CameraTestRig.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using testing::CameraTest;
using Type = GameplayCameraType;

class GameCameraControllerTest : public CameraTest {};

TEST_F(GameCameraControllerTest, StartsIdleWithTheTopDownTypeAndActivatesExactlyOneCamera) {
    EXPECT_EQ(Rig().ActiveType(), Type::Fixed);
    EXPECT_EQ(Rig().GetActiveCamera(), Rig().GetCamera(Type::Fixed));
    for (Type type : {Type::Fixed, Type::BehindHigh, Type::BehindLow}) EXPECT_FALSE(Rig().GetCamera(type)->entity()->activeSelf());
    int changes = 0;
    Rig().EventActiveCameraChanged.Subscribe([&] { ++changes; });
    // Begins with a type other than the initial Fixed, so each of the three calls is a real change
    // and is counted.
    for (Type active : {Type::BehindHigh, Type::Fixed, Type::BehindLow}) {
        Rig().SetActiveCamera(active);
        for (Type type : {Type::Fixed, Type::BehindHigh, Type::BehindLow})
            EXPECT_EQ(Rig().GetCamera(type)->entity()->activeSelf(), type == active);
    }
    EXPECT_EQ(changes, 3);
}

TEST_F(GameCameraControllerTest, TrackSceneLoadedShowsFogAndRearViewObjectsOnlyBehindTheCar) {
    Entity* rearView = Entity::Create("Mirror");
    rearView->SetTag(GameCameraController::RearViewObjectsTag);
    struct Case {
        Type type;
        bool shown;
    };
    Rig().TrackSceneLoaded();
    EXPECT_FALSE(Rig().FogEnabled()) << "before any choice the top-down type is active";
    EXPECT_FALSE(rearView->activeSelf());
    // Fixed stands between the two chase cameras on purpose: it hides the mirror, and the next
    // load must still find that inactive object to show it again.
    for (const Case& c : {Case{Type::BehindLow, true}, Case{Type::Fixed, false}, Case{Type::BehindHigh, true}}) {
        Rig().SetActiveCamera(c.type);
        Rig().TrackSceneLoaded();
        EXPECT_EQ(Rig().FogEnabled(), c.shown);
        EXPECT_EQ(rearView->activeSelf(), c.shown);
    }
}

TEST_F(GameCameraControllerTest, LookBackIsRaisedOnlyOnAChange) {
    std::vector<bool> raised;
    Rig().EventLookBackChanged.Subscribe([&](bool state) { raised.push_back(state); });
    Rig().SetActiveCamera(Type::BehindLow);
    for (int i = 0; i < 3; ++i) Rig().LookBack(true);
    Rig().LookBack(false);
    Rig().LookBack(false);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    // The top-down camera never reports looking back: each request is a change.
    raised.clear();
    Rig().SetActiveCamera(Type::Fixed);
    for (int i = 0; i < 3; ++i) Rig().LookBack(true);
    // Not raised: the top-down camera already reports false, so this request changes nothing. The
    // three true requests each differ from that report and are each raised.
    Rig().LookBack(false);
    EXPECT_EQ(raised, (std::vector<bool>{true, true, true}));
}

TEST_F(GameCameraControllerTest, RebuildingTheTableWhileSubscribedLeavesTheFixedRowOnTheChaseCamera) {
    Rig().SetActiveCamera(Type::BehindLow);
    Frames(1);
    // The active chase camera takes on rows as the table is rebuilt and is left with the last, the
    // fixed one: distance 5 and upper field of view 100 instead of 4.28 and 72. Setting the rig up
    // again restores its own row.
    CameraConfig::Setup();
    const auto& low = static_cast<const CarSmoothFollow&>(*Rig().GetCamera(Type::BehindLow));
    EXPECT_FLOAT_EQ(low.Distance(), 5.0f);
    EXPECT_FLOAT_EQ(low.FovRange().y, 100.0f);
    Rig().Setup(*car, visual, listener);
    EXPECT_FLOAT_EQ(low.Distance(), 4.28f);
    // An empty table stands for one that was never built; set-up has to fill it before it looks up
    // a row.
    CameraConfig::Configs().clear();
    Rig().Setup(*car, visual, listener);
    EXPECT_FLOAT_EQ(low.FovRange().y, 72.0f) << "a table not built yet is built at set-up";
}

TEST_F(GameCameraControllerTest, TheRaceEndCameraTakesTheActiveCameraOver) {
    Rig().SetActiveCamera(Type::BehindLow);
    Frames(1);
    Rig().StartRaceEndLookAt(*car);
    EXPECT_TRUE(Rig().RaceEndRunning());
    // The gameplay camera is switched off because it would otherwise write the same transform as
    // the race-end camera in each frame.
    EXPECT_FALSE(Rig().GetActiveCamera()->enabled());
    const auto& camera = CameraOf(Type::BehindLow);
    // A copy, while camera is a reference that shows later movement. With two references the
    // comparison below would always hold.
    const Vector3 placed = camera.position();
    Frames(100);
    EXPECT_EQ(camera.position(), placed) << "no track here: the camera holds its place and keeps turning to the car";
    // Both vectors have length 1, so 0.99 means the camera points to within about 8 degrees of the
    // car.
    EXPECT_GT(Vector3::Dot(camera.forward(), (visual->position() - camera.position()).Normalized()), 0.99f);
}

}  // namespace
}  // namespace torvane
