/*
 * Drives a box tagged as the player through trigger zones and checks what the tutorial scripts ask
 * of the HUD, the car's input and the game speed. A pose change followed by UpdateTriggers makes
 * the physics scene report to TrackPhysics, which passes the entry to the zone's
 * ColliderEventTrigger and so to the script. The recording HUD keeps the calls in order, and
 * speeds collects what EventSetGameSpeed sends. The last test needs no world: it works the control
 * pop-up's two slots directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driving/input/ArcadeCarInputHandler.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "race/hud/NullHudInputController.h"
#include "race/hud/NullHudVersusController.h"
#include "race/tutorial/SecondRaceTutorial.h"
#include "race/tutorial/Tutorial.h"
#include "race/tutorial/TutorialControllerPopUp.h"
#include "simulation/track/TrackPhysics.h"
#include "support/FreshWorld.h"
#include "support/RecordingTutorialHud.h"

namespace torvane {
namespace {

using platform::engine::BoxCollider;
using platform::engine::Entity;
using platform::engine::MainLoop;
using platform::engine::Quaternion;
using platform::engine::Vector3;
using testing::RecordingTutorialHud;

// A straight road along x with trigger zones across it, and the player's car to drive into them.
class TutorialScriptsTest : public testing::FreshWorld {
protected:
    // TrackPhysics is built on the scene and must be its listener before the first UpdateTriggers.
    // The car's tag has to match the one given to the zones in Zone, or entries would go
    // unnoticed.
    void SetUp() override {
        FreshWorld::SetUp();
        scene = std::make_unique<platform::engine::PhysicsScene>();
        physics = std::make_unique<TrackPhysics>(*scene);
        scene->SetTriggerListener(physics.get());
        car = &scene->CreateBox(Vector3::Zero(), Vector3(1, 1, 1));
        car->SetDynamic(true);
        car->SetTag("Player");
        DriveTo(-100.0f);
    }
    // Undone in reverse: TrackPhysics goes before the scene it was built on, and both go before
    // the base class clears the world.
    void TearDown() override {
        physics.reset();
        scene.reset();
        FreshWorld::TearDown();
    }

    // An inactive zone still gets its box in the physics scene; only its entity sleeps, so a test
    // can drive into it and see that nothing happens. The tests place zones ten apart, which keeps
    // the car out of two at once.
    ColliderEventTrigger* Zone(float x, bool active = true) {
        auto* zone = Entity::Create("Zone")->AddComponent<ColliderEventTrigger>();
        zone->Setup(true, false, false, {"Player"});
        zone->entity()->SetActive(active);
        BoxCollider& box = scene->CreateBox(Vector3::Zero(), Vector3(2, 4, 16));
        box.SetTrigger(true);
        box.SetPose(Vector3(x, 0, 0), Quaternion::Identity());
        physics->AddTrigger(box, zone);
        return zone;
    }
    // Leaves whatever zone the car is in, then enters the one at x.
    void DriveTo(float x) {
        // The update between the two moves is what registers the exit. With a single update at the
        // end, a second DriveTo(30) in a row would leave the car where it was and make no new
        // entry.
        car->SetPose(Vector3(-100.0f, 0, 0), Quaternion::Identity());
        scene->UpdateTriggers();
        car->SetPose(Vector3(x, 0, 0), Quaternion::Identity());
        scene->UpdateTriggers();
    }
    static bool Active(const ColliderEventTrigger* zone) { return zone->entity()->activeSelf(); }

    std::unique_ptr<platform::engine::PhysicsScene> scene;
    std::unique_ptr<TrackPhysics> physics;
    BoxCollider* car = nullptr;
    std::shared_ptr<RecordingTutorialHud> hud = std::make_shared<RecordingTutorialHud>();
    std::vector<float> speeds;
};

TEST_F(TutorialScriptsTest, FirstRaceFreesSteeringShowsCurveTipsByCountAndWakesTheCoachAfterTheChoice) {
    auto* tutorial = Entity::Create("Tutorial")->AddComponent<Tutorial>();
    // The zones are set by hand here, where a track scene fills them from its template, and they
    // are in place before SetupFirstTutorial.
    tutorial->_speedCollider = Zone(10);
    tutorial->_curveCollider = {Zone(20), Zone(30)};
    tutorial->_controllerCollider = Zone(40);
    tutorial->_nowRaceCoachCollider = Zone(50, false);
    tutorial->SetupFirstTutorial(hud);
    tutorial->EventSetGameSpeed.Subscribe([&](float speed) { speeds.push_back(speed); });
    auto* handler = Entity::Create("Car")->AddComponent<ArcadeCarInputHandler>();
    // Spawning takes steering and braking away from the player; the first curve tip gives steering
    // back.
    tutorial->LocalPlayerSpawned(*handler);
    EXPECT_FALSE(handler->CanSteer);
    EXPECT_FALSE(handler->CanBreak);

    // The coach's zone sleeps until the control choice.
    DriveTo(50);
    EXPECT_TRUE(hud->calls.empty());
    DriveTo(10);
    EXPECT_FALSE(Active(tutorial->_speedCollider.Get()));
    // The second curve's zone first: the first tip, and the first zone goes by count.
    DriveTo(30);
    EXPECT_TRUE(handler->CanSteer);
    // Tips and zones go by the number of curves seen, not by which zone was hit. Entering zone 1
    // first shows tip 0 and retires zone 0; the drive to 20 then finds a sleeping zone, and the
    // second entry at 30 shows tip 1 and retires zone 1.
    EXPECT_FALSE(Active(tutorial->_curveCollider[0].Get()));
    EXPECT_TRUE(Active(tutorial->_curveCollider[1].Get()));
    DriveTo(20);
    DriveTo(30);
    EXPECT_FALSE(Active(tutorial->_curveCollider[1].Get()));
    EXPECT_EQ(tutorial->CurveCount(), 2);

    DriveTo(40);
    EXPECT_FALSE(Active(tutorial->_controllerCollider.Get()));
    EXPECT_TRUE(Active(tutorial->_nowRaceCoachCollider.Get()));
    DriveTo(50);
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"speed tip", "curve tip 0", "curve tip 1", "control choice", "race coach"}));
    // Of the five HUD calls only the control choice and the race coach come with a game speed; the
    // tips leave it alone.
    EXPECT_EQ(speeds, (std::vector<float>{Tutorial::ControllerPopUpGameSpeed, Tutorial::RaceCoachGameSpeed}));
    // Braking stays off: nothing binds the brake tip. The HUD's own requests pass on as they are.
    EXPECT_FALSE(handler->CanBreak);
    hud->gameSpeed.Invoke(0.25f);
    EXPECT_EQ(speeds.back(), 0.25f);
}

TEST_F(TutorialScriptsTest, ControlChoiceRestoresFullSpeedAtOnceOrThreeSecondsAfterAChange) {
    struct Case {
        ControlType chosen;
        std::vector<float> atOnce;
        std::vector<float> after3s;
    };
    // The 0.01 comes from showing the pop-up. Keeping the current control brings 1.0 back in the
    // same call, while a new one holds the slow speed for three seconds first.
    const Case cases[] = {
        {ControlType::LeftRightOpposingSide, {0.01f, 1.0f}, {0.01f, 1.0f}},
        {ControlType::Accelerometer, {0.01f}, {0.01f, 1.0f}},
    };
    for (const Case& c : cases) {
        speeds.clear();
        auto* tutorial = Entity::Create("Tutorial")->AddComponent<Tutorial>();
        tutorial->SetupFirstTutorial(hud);
        tutorial->EventSetGameSpeed.Subscribe([&](float speed) { speeds.push_back(speed); });
        tutorial->ShowControllerPopUp();
        ASSERT_TRUE(hud->chosen);
        hud->chosen(ControlType::LeftRightOpposingSide, c.chosen);
        EXPECT_EQ(speeds, c.atOnce);
        // 145 frames of 0.02 s make 2.9 s and ten more make 3.1 s, so the checks fall on either
        // side of the three seconds with room for rounding. The test only records the requested
        // speeds, so the frames keep their full length.
        for (int i = 0; i < 145; ++i) MainLoop::RunFrame(0.02);
        EXPECT_EQ(speeds, c.atOnce) << "2.9 s";
        for (int i = 0; i < 10; ++i) MainLoop::RunFrame(0.02);
        EXPECT_EQ(speeds, c.after3s) << "3.1 s";
    }
}

TEST_F(TutorialScriptsTest, ThirdRaceTurnsOnBrakesAndAbilitiesAtTheirZones) {
    // The null base swallows the other HUD calls, so only the switch under test is recorded.
    struct Controls final : NullHudInputController {
        std::vector<bool> brakeButtons;
        void SetBrakeButtonsState(bool enable) override { brakeButtons.push_back(enable); }
    };
    struct Versus final : NullHudVersusController {
        std::vector<bool> abilities;
        void SetAbilitiesState(bool state) override { abilities.push_back(state); }
    };
    auto controls = std::make_shared<Controls>();
    auto versus = std::make_shared<Versus>();
    auto* tutorial = Entity::Create("SecondRaceTutorial")->AddComponent<SecondRaceTutorial>();
    tutorial->_brakeCollider = Zone(10);
    tutorial->_nitroCollider = Zone(20);
    tutorial->_brakeTipGameCollider = Zone(30);
    tutorial->SetupSecondTutorial(hud, controls, versus);
    tutorial->EventSetGameSpeed.Subscribe([&](float speed) { speeds.push_back(speed); });

    DriveTo(10);
    EXPECT_EQ(controls->brakeButtons, std::vector<bool>{true});
    // Each zone turns on its own control: the brake zone must not bring the abilities along.
    EXPECT_TRUE(versus->abilities.empty());
    DriveTo(20);
    EXPECT_EQ(versus->abilities, std::vector<bool>{true});
    DriveTo(30);
    // A second round through the zones adds nothing to the calls checked below, so each tip is
    // shown once.
    for (float x : {10.0f, 20.0f, 30.0f}) DriveTo(x);
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"brake tip -1", "nitro tip", "braking-game tip"}));
    hud->gameSpeed.Invoke(0.1f);
    // The zones of this race ask for no speed themselves; the single entry is the HUD's request,
    // passed on unchanged.
    EXPECT_EQ(speeds, std::vector<float>{0.1f});
}

TEST(TutorialControllerPopUpTest, ConfirmReportsTheSlotLastSelected) {
    TutorialControllerPopUp popUp;
    std::vector<ControlType> confirmed;
    popUp.OnControlSelected.Subscribe([&](ControlType type) { confirmed.push_back(type); });
    popUp.SetupLeftSlot({ControlType::LeftRightSameSide, "controls.same_side", ""});
    popUp.SetupRightSlot({ControlType::Accelerometer, "controls.tilt", ""});
    // Makes the slot that holds this type the selected one, so Confirm has an answer before the
    // player touches anything.
    popUp.SetCurrent(ControlType::LeftRightSameSide);
    EXPECT_TRUE(popUp.LeftSlot().Selected());
    EXPECT_FALSE(popUp.RightSlot().Selected());
    popUp.Confirm();
    // Selecting one slot clears the other, so Confirm has a single type to report. It can be
    // called again after a new selection, as the three results show.
    popUp.RightSlot().Select();
    EXPECT_FALSE(popUp.LeftSlot().Selected());
    EXPECT_TRUE(popUp.RightSlot().Selected());
    popUp.Confirm();
    popUp.LeftSlot().Select();
    popUp.Confirm();
    EXPECT_EQ(confirmed,
              (std::vector<ControlType>{ControlType::LeftRightSameSide, ControlType::Accelerometer, ControlType::LeftRightSameSide}));
}

}  // namespace
}  // namespace torvane
