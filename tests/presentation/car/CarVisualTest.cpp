/*
 * Drives cars by hand, one physics step per frame, and checks what their visuals show and report:
 * drift, surface and landing events, wheels, brake lights, speed bands, sparks, dust, ghost
 * blinking and speed lines. The fixture attaches a visual to a car and gathers its events in
 * shared members, which a test with several cases has to clear. Wheel springs and the ghost's
 * alpha are also checked on their own, without a car. The last test runs whole headless races and
 * reads the reported times back from the analytics file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/HeadlessRace.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/particles/ParticleSystem.h"
#include "presentation/audio/CarVisualSound.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/car/CarGhostVisual.h"
#include "presentation/car/CarVFXInfo.h"
#include "presentation/car/CarVisual.h"
#include "presentation/car/VisualSuspension.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/RigidBody.h"
#include "support/RaceCarRig.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

using testing::CarKind;

class CarVisualTest : public testing::RaceCarTest {
protected:
    CarVisual& VisualOf(PlayerCarController& car) {
        auto* visual = platform::engine::Entity::Create("Visual")->AddComponent<CarVisual>();
        visual->Init(car, {}, false, nullptr);
        // Drift arrives as a slice of time per frame, so the slices are summed; surfaces and
        // landings are kept one by one because the tests count them.
        visual->EventDrifted.Subscribe([this](float seconds) { drifted += seconds; });
        visual->EventOnSurface.Subscribe([this](float seconds, int surface) { surfaces.emplace_back(seconds, surface); });
        visual->EventGrounded.Subscribe([this](float airborne) { landings.push_back(airborne); });
        return *visual;
    }

    // One frame whose physics step leaves the car sliding sideways at this speed.
    void SlideFrame(PlayerCarController& car, float lateralSpeed) {
        Step([&] {
            car.UpdatePhysicsClient();
            // Written after the physics step, which would otherwise leave its own sideways speed
            // for the visual to read in this frame.
            car.Rb().lateralSpeed = lateralSpeed;
        });
    }

    testing::RaceCarEnd end;
    float drifted = 0.0f;
    std::vector<std::pair<float, int>> surfaces;
    std::vector<float> landings;
};

TEST_F(CarVisualTest, ReportsDriftOnlyOnTheGroundAboveItsSidewaysSpeed) {
    struct Case {
        const char* label;
        float lateralSpeed;
        float height;
        bool drifts;
    };
    const Case cases[] = {
        {"sliding on the ground", 6.0f, 0.0f, true},
        {"sliding backwards the other way", -6.0f, 0.0f, true},
        {"sliding slower than a drift shows", 3.0f, 0.0f, false},
        {"sliding in the air", 6.0f, 40.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerCarController& car = end.AddCar(CarKind::LocalOffline, {0.0f, c.height, 0.0f});
        // Only a car on the ground is settled; the one at 40 m has to be still falling while its
        // ten frames run.
        if (c.height == 0.0f) Settle(car);
        CarVisual& visual = VisualOf(car);
        // The visuals of all cases report into the same members, so the earlier case's totals are
        // dropped first.
        drifted = 0.0f;
        surfaces.clear();
        for (int frame = 0; frame < 10; ++frame) SlideFrame(car, c.lateralSpeed);
        EXPECT_EQ(visual.IsDriftPlaying(), c.drifts);
        // Ten frames of 0.02 s give 0.2 s of drift; a case that does not drift must report no time
        // at all.
        EXPECT_NEAR(drifted, c.drifts ? 0.2f : 0.0f, 1e-4f);
        // Every frame reports its surface, the flat test ground being surface 0.
        ASSERT_EQ(surfaces.size(), 10u);
        for (const auto& [seconds, surface] : surfaces) {
            EXPECT_FLOAT_EQ(seconds, 0.02f);
            EXPECT_EQ(surface, 0);
        }
        platform::engine::Object::DestroyImmediate(car.entity());
        platform::engine::Object::DestroyImmediate(visual.entity());
    }
}

TEST_F(CarVisualTest, ReportsTheTimeInTheAirOnLandingAndGoesWithItsCar) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline, {0.0f, 1.5f, 0.0f});
    // A Ref reads null once its object is destroyed, so it can still be asked after the visual has
    // gone, where a plain pointer would dangle.
    platform::engine::Ref<CarVisual> visual = &VisualOf(car);
    // Stops at the first landing, or after 100 frames, so that a car that never lands fails the
    // count below instead of hanging the test.
    for (int frame = 0; frame < 100 && landings.empty(); ++frame) Step([&] { car.UpdatePhysicsClient(); });
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_GT(landings[0], 0.1f);

    platform::engine::Object::DestroyImmediate(car.entity());
    // The visual is not destroyed together with the car; it is given two frames to notice the loss
    // and remove itself.
    Step();
    Step();
    EXPECT_EQ(visual.Get(), nullptr);
}

TEST_F(CarVisualTest, AWheelHangsCompressesAndSpinsOnItsSpring) {
    struct Case {
        const char* label;
        float mountHeight;
        float compression;
        float wheelHeight;
    };
    // Spring 0.4 m: free, the wheel hangs 0.2 m below its mount; ground 0.1 m below compresses it
    // 0.3 m, lifting the wheel to 0.1 m above the mount.
    const Case cases[] = {
        {"no ground within reach", 5.0f, 0.0f, 4.8f},
        {"ground 0.1 m below", 0.1f, 0.3f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* mount = platform::engine::Entity::Create("Mount");
        mount->transform()->SetPosition({0.0f, c.mountHeight, 0.0f});
        auto* spring = mount->AddComponent<VisualSuspension>();
        // The spring finds the ground through this scene, so it is set before the first update.
        spring->SetScene(&end.scene);
        Step();
        spring->UpdateSuspension();
        Vector3 position;
        Quaternion rotation;
        spring->WheelData(position, rotation);
        EXPECT_NEAR(spring->Compression(), c.compression, 1e-4f);
        EXPECT_NEAR(position.y, c.wheelHeight, 1e-4f);

        // 10 m/s forward: 25 rad/s, 28.65 degrees a 0.02 s frame; past 360 it starts from 0.
        for (int frame = 1; frame <= 13; ++frame) {
            // 0.2 m in a 0.02 s frame makes the 10 m/s. After 12 frames the angle is about 343.8
            // degrees; the 13th would bring it to 372.4, and the spring then reads 0, not the 12.4
            // left over.
            mount->transform()->SetPosition(mount->transform()->position() + Vector3(0.0f, 0.0f, 0.2f));
            Step();
            spring->UpdateSuspension();
            spring->WheelData(position, rotation);
            if (frame == 12) {
                EXPECT_NEAR(spring->Rotation(), 12.0f * 28.6479f, 0.01f);
            }
        }
        EXPECT_FLOAT_EQ(spring->Rotation(), 0.0f);
    }
}

TEST(CarGhostVisual, AlphaIsTheClampedValueTimesTheBlinkUntilTheGhostTimeEnds) {
    struct Case {
        float value;
        float elapsed;
        float alpha;
    };
    // The blink held at 0.8: before 2 s the value (clamped) times 0.8, after it 1 times 0.8.
    const Case cases[] = {{0.5f, 1.0f, 0.4f}, {0.5f, 2.5f, 0.8f}, {1.5f, 1.0f, 0.8f}, {-0.5f, 1.0f, 0.0f}};
    // A bare object with one renderer is enough here, as the ghost only writes a property to the
    // renderers it was given.
    auto* object = platform::engine::Entity::Create("Car");
    auto* renderer = object->AddComponent<platform::render::MeshRenderer>();
    auto* ghost = object->AddComponent<CarGhostVisual>();
    ghost->SetRenderers({renderer});
    // A flat curve takes the time out of the blink, so the expected alphas are plain products such
    // as 0.5 x 0.8 = 0.4.
    ghost->normalisedAlphaBlinkCurve = platform::engine::AnimationCurve::Constant(0.0f, 3.0f, 0.8f);
    for (const Case& c : cases) {
        ghost->SetAlpha(c.value, c.elapsed);
        const auto& written = renderer->propertySet().properties().at(CarGhostVisual::AlphaProperty);
        EXPECT_NEAR(std::get<float>(written), c.alpha, 1e-5f) << c.value << " at " << c.elapsed;
    }
    // Clearing has to leave the renderer fully opaque, whatever alpha the last case wrote; here
    // that was 0.
    ghost->Clear();
    EXPECT_FLOAT_EQ(std::get<float>(renderer->propertySet().properties().at(CarGhostVisual::AlphaProperty)), 1.0f);
    platform::engine::Object::DestroyImmediate(object);
}

TEST_F(CarVisualTest, ShowsBrakeLightsWheelsOnTheGroundAndTheSpeedBand) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    Settle(car);
    CarVisual& visual = VisualOf(car);
    // Steering is held at 20 throughout, so the front wheels are already turned when they are
    // compared at the end.
    const auto frames = [&](float thrust, float brake, int count) {
        for (int frame = 0; frame < count; ++frame)
            Step([&] {
                car.SetInput(thrust, 20.0f, brake);
                car.UpdatePhysicsClient();
            });
    };
    frames(0.0f, 1.0f, 5);
    EXPECT_TRUE(visual.BrakeLightsOn());
    // Standing still plays the first band; nitro moves it one up.
    EXPECT_EQ(visual.PlayingSpeedBand(), 0);
    visual.AffectedByNitro(true);
    frames(0.0f, 1.0f, 1);
    EXPECT_EQ(visual.PlayingSpeedBand(), 1);
    visual.AffectedByNitro(false);
    // Two frames of thrust are too short to gain much speed, so without nitro the band falls back
    // to the first.
    frames(1.0f, 0.0f, 2);
    EXPECT_FALSE(visual.BrakeLightsOn());
    EXPECT_EQ(visual.PlayingSpeedBand(), 0);

    // The wheels stand on the flat ground at their radius, the front ones turned by the steering.
    for (const auto& wheel : visual.RearWheelsVisual()) EXPECT_NEAR(wheel.Get()->position().y, 0.34f, 0.06f);
    for (const auto& mount : visual.FrontWheelsLogic())
        EXPECT_NEAR(mount.Get()->transform()->localEulerAngles().y, car.SteeringAngle(), 0.01f);
    // Without this check the comparison above would also pass with steering and wheels both at
    // zero.
    EXPECT_GT(car.SteeringAngle(), 1.0f);
}

TEST_F(CarVisualTest, AContactThrowsSparksWhereItHappened) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    Settle(car);
    CarVisual& visual = VisualOf(car);
    Step();
    CollisionInfo contact;
    contact.HitPoint = car.transform()->position() + Vector3(1.0f, 0.5f, 0.0f);
    contact.HitNormal = Vector3(1.0f, 0.0f, 0.0f);
    // The contact is raised through the event the car's physics uses, so its point and normal are
    // known exactly and no wall is needed.
    car.LogicCache().OnStaticCollisionEnter.Invoke(contact);
    const platform::render::ParticleSystem* sparks = visual.Vfx()->CarCollision.Get();
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->isPlaying());
    ASSERT_GT(sparks->particleCount(), 0);
    // No frame runs between the contact and this read, so the first particle is still at its
    // birthplace.
    const Vector3 born = sparks->particles().front().position;
    EXPECT_NEAR((born - contact.HitPoint).Magnitude(), 0.0f, 1e-3f);
    EXPECT_GT(sparks->particles().front().velocity.x, 0.0f) << "thrown out along the normal";
}

TEST_F(CarVisualTest, OwnsTheCarsSoundWhichGoesWithIt) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    CarVisual& visual = VisualOf(car);
    // Held as a Ref for the same reason as the visual in the landing test: it must be readable
    // after the sound is destroyed.
    platform::engine::Ref<CarVisualSound> sound = visual.Sound();
    ASSERT_NE(sound.Get(), nullptr);
    platform::engine::Object::DestroyImmediate(car.entity());
    Step();
    Step();
    EXPECT_EQ(sound.Get(), nullptr);
}

TEST_F(CarVisualTest, GhostModeTurnsTheEffectsOffAndBlinksUntilItEnds) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    Settle(car);
    CarVisual& visual = VisualOf(car);
    Step();
    ASSERT_TRUE(visual.EffectsActive());
    // A teleport: ghost mode for the next 2 s of the network clock.
    car.Smoothing().Judge(1.0e6f, 0.0f, true, NetworkClock::Time());
    Step();
    EXPECT_TRUE(visual.GhostRoutineRunning());
    EXPECT_FALSE(visual.EffectsActive());
    EXPECT_LE(visual.Ghost()->CurrentAlpha(), 0.5f) << "see-through at half or less while blinking";
    // The cap keeps a ghost mode that never ends from looping forever; the assertion after the
    // loop tells the two ways out apart.
    for (int frame = 0; frame < 100 && car.GhostMode(); ++frame) Step();
    ASSERT_FALSE(car.GhostMode());
    EXPECT_TRUE(visual.GhostRoutineRunning()) << "the routine sees the end a frame later";
    Step();
    EXPECT_FALSE(visual.GhostRoutineRunning());
    EXPECT_TRUE(visual.EffectsActive());
    EXPECT_FLOAT_EQ(visual.Ghost()->CurrentAlpha(), 1.0f);
}

TEST_F(CarVisualTest, LookingBackHidesTheLocalPlayersSpeedLinesOnly) {
    struct Case {
        bool localPlayer;
        bool shownAtFirst;
        bool shownAfterLookBack;
    };
    // The second row matters after the look back: its end must give the lines back to the local
    // player without switching them on for another car.
    const Case cases[] = {{true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localPlayer ? "local player" : "other car");
        GameCameraController* rig = GameCameraController::CreateRig();
        PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
        auto* visual = platform::engine::Entity::Create("Visual")->AddComponent<CarVisual>();
        visual->Init(car, {}, c.localPlayer, rig);
        EXPECT_EQ(visual->SpeedLinesShown(), c.shownAtFirst);
        // The event is raised directly on the rig, so no input or camera change is needed to look
        // back.
        rig->EventLookBackChanged.Invoke(true);
        EXPECT_FALSE(visual->SpeedLinesShown());
        rig->EventLookBackChanged.Invoke(false);
        EXPECT_EQ(visual->SpeedLinesShown(), c.shownAfterLookBack);
        platform::engine::Object::DestroyImmediate(visual->entity());
        platform::engine::Object::DestroyImmediate(rig->entity());
        platform::engine::Object::DestroyImmediate(car.entity());
    }
}

TEST_F(CarVisualTest, EachSurfaceThatLeavesDustHasItsSlotPlayedOnlyWhereTheCarIs) {
    auto tarmac = std::make_shared<PhysicsModifierData>();
    auto kerb = std::make_shared<PhysicsModifierData>();
    kerb->_groundParticles = "Dust";
    // A surface's number is its place in this list: 0 is the tarmac, 1 the kerb, and 2 lies past
    // the end and must give null.
    const std::vector<std::shared_ptr<const PhysicsModifierData>> surfaces{tarmac, kerb};
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    Settle(car);
    auto* visual = platform::engine::Entity::Create("Visual")->AddComponent<CarVisual>();
    visual->Init(car, surfaces, false, nullptr);
    Step();
    EXPECT_EQ(visual->GroundParticles(0), nullptr) << "tarmac leaves nothing";
    ASSERT_NE(visual->GroundParticles(1), nullptr);
    EXPECT_FALSE(visual->GroundParticles(1)->isPlaying()) << "the car stands on tarmac (surface 0)";
    EXPECT_EQ(visual->GroundParticles(2), nullptr);
}

// The parameters of a one-lap headless race's finish event, with the visuals registered so.
nlohmann::json FinishOfHeadlessRace(bool withLooks) {
    // The registration is global, so the default one is put back after the race, as are the
    // preferences and the bridge.
    CarVisual::Register(withLooks);
    testing::TempFolder folder;
    // Preferences and analytics go to a temporary folder, so the race neither reads nor changes
    // what the machine has stored.
    platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
    auto bridge = std::make_shared<platform::android::DesktopAndroidBridge>(folder.Path());
    auto previous = platform::android::AndroidBridge::Install(bridge);
    std::ostringstream out;
    std::ostringstream err;
    // The seed is the same on every call, which is what lets the caller compare the times of two
    // runs for equality.
    const int code = HeadlessRace::Main({"--headless", "--race", "versus", "--laps", "1", "--seed", "3"}, out, err);
    platform::android::AndroidBridge::Install(previous);
    platform::engine::PreferenceStore::Reset();
    CarVisual::Register();
    EXPECT_EQ(code, 0) << err.str();

    std::ifstream file(bridge->AnalyticsFile());
    nlohmann::json finish;
    // The file holds one JSON event per line. The last finish event wins; if there is none, the
    // result stays null, which the caller checks for.
    for (std::string line; std::getline(file, line);) {
        auto event = nlohmann::json::parse(line);
        if (event["event"] == "Match_Finish") finish = event["parameters"];
    }
    return finish;
}

// The client's races spawn a visual per car, whose surface and drift times reach the race's
// finish event; a headless race's visuals, without their looks, report the same times.
TEST(CarVisualRace, EveryCarOfAHeadlessRaceReportsItsSurfaceTime) {
    const nlohmann::json shown = FinishOfHeadlessRace(true);
    const nlohmann::json headless = FinishOfHeadlessRace(false);
    ASSERT_FALSE(shown.is_null());
    ASSERT_FALSE(headless.is_null());
    for (int car = 0; car < 8; ++car) {
        for (const std::string& key : {std::to_string(car) + "_Surface_0_Time", std::to_string(car) + "_DriftTime"}) {
            ASSERT_TRUE(shown.contains(key)) << key;
            // A key absent from the headless run reads as null here and fails the comparison
            // instead of throwing.
            EXPECT_EQ(headless.value(key, nlohmann::json()), shown[key]) << key;
        }
        // The times are stored as text and have to be parsed; more than 30 s on surface 0 shows
        // that the time adds up over the lap and is not just a few frames.
        EXPECT_GT(std::stof(shown[std::to_string(car) + "_Surface_0_Time"].get<std::string>()), 30.0f) << car;
    }
}

}  // namespace
}  // namespace torvane
