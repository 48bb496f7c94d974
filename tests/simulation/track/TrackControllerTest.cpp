/*
 * Tests a TrackController from template to running scene. Most tests instantiate a template, which
 * leaves the controller holding a built track and child objects for spawn slots, start lights and
 * triggers, and then compare these with the track's own data. Physics comes in a second step:
 * AddColliders puts the track into a given scene and returns the object that listens for its
 * triggers. The rest cover copying, a missing track file, the full track scene and reading
 * component fields from JSON.
 */
#include "simulation/track/TrackController.h"

#include <gtest/gtest.h>

#include <array>

#include "config/database/ConfigDatabase.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/Transform.h"
#include "simulation/track/BrakeTrigger.h"
#include "simulation/track/Track.h"
#include "simulation/track/TrackBuilder.h"
#include "simulation/track/TrackComponents.h"
#include "simulation/track/TrackLibrary.h"
#include "simulation/track/TrackRenderer.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::BoxCollider;
using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::ObjectTemplate;
using platform::engine::PhysicsScene;
using platform::engine::Quaternion;
using platform::engine::RaycastHit;
using platform::engine::SceneManager;
using platform::engine::Vector3;

constexpr const char* kHarbourTemplate = "TrackScenes/HarbourLoop/TrackController";

class TrackControllerTest : public testing::FreshWorld {
protected:
    // Runs once, before the first test of the suite. Templates name their components by type, and
    // a type that is not registered is logged as an error and left out.
    static void SetUpTestSuite() { TrackComponents::Register(); }

    // Gives a reference into the live object, so there is no null to check. It throws where a test
    // would ASSERT, because ASSERT needs a function that returns void; GoogleTest reports the
    // exception as a failure of the running test.
    TrackController& Instantiate(const char* templateName, Vector3 position = Vector3::Zero(),
                                 Quaternion rotation = Quaternion::Identity()) {
        const auto original = ObjectTemplate::Load(templateName);
        if (original == nullptr) throw std::logic_error("no template");
        Entity* object = Object::Instantiate(*original, position, rotation);
        auto* controller = object->GetComponent<TrackController>();
        if (controller == nullptr) throw std::logic_error("no controller");
        return *controller;
    }
};

TEST_F(TrackControllerTest, EveryTrackRecordHasATemplateThatBuildsItsTrack) {
    const auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_NE(database, nullptr);
    std::vector<std::shared_ptr<TrackData>> tracks = database->Tracks().Values();
    // The tutorial and playground tracks are not among Tracks(), so they are added by hand: eight
    // records and these two make the ten expected below. A new track record means a new count
    // here.
    tracks.push_back(database->TutorialTrack());
    tracks.push_back(database->PlaygroundTrack());
    ASSERT_EQ(tracks.size(), 10u);
    // Opened before the loop, so that it sees what loading and instantiating all ten templates
    // logs.
    testing::LogCapture log;
    for (const auto& record : tracks) {
        const auto original = ObjectTemplate::Load(record->TrackControllerName());
        ASSERT_NE(original, nullptr) << record->TrackControllerName();
        Entity* object = Object::Instantiate(*original);
        const auto* controller = object->GetComponent<TrackController>();
        ASSERT_NE(controller, nullptr) << record->TrackControllerName();
        ASSERT_NE(controller->Built(), nullptr) << record->TrackControllerName();
        // The record and the track file both hold id, scene name and title; this keeps the two
        // copies in step.
        EXPECT_EQ(controller->Built()->definition.id, record->Id());
        EXPECT_EQ(controller->Built()->definition.sceneName, record->SceneName());
        EXPECT_EQ(controller->Built()->definition.title, record->TrackTitle());
        EXPECT_EQ(controller->SpawnSlots().size(), 8u);
    }
    EXPECT_TRUE(log.Warnings().empty());
    // The tutorial scripts of the race layer are unknown here and left out; nothing else fails.
    for (const std::string& line : log.Lines(platform::engine::LogType::Error)) {
        EXPECT_TRUE(line.find("unknown component type \"Tutorial\"") != std::string::npos ||
                    line.find("unknown component type \"SecondRaceTutorial\"") != std::string::npos)
            << line;
    }
}

TEST_F(TrackControllerTest, HoldsTheRaceDataOfItsTrack) {
    const TrackController& controller = Instantiate(kHarbourTemplate);
    const auto built = TrackLibrary::Get("tracks/9f071e31-799b-5336-aa79-b7cd55f01fba.json");
    // Compares pointers, not contents: the controller must hold the very instance the library
    // hands out, not a second build of the same file.
    ASSERT_EQ(controller.Built(), built);
    EXPECT_EQ(controller.CenterPathTrackPoints(), built->race.centerPathTrackPoints);
    EXPECT_EQ(controller.IdealPathTrackPoints(), built->race.idealPathTrackPoints);
    EXPECT_EQ(controller.CentarPath().size(), built->race.centerPathVectors.size());
    EXPECT_EQ(controller.TrackLength(), built->race.trackLength);
    EXPECT_TRUE(controller.IsCircuit());
    EXPECT_TRUE(controller.CountLaps());
    EXPECT_EQ(controller.GetSurfaceData().size(), 2u);
    EXPECT_EQ(controller.PreviewPath().size(), built->race.previewPath.size());
    ASSERT_EQ(controller.RestartRaceTrigger().size(), 1u);
    EXPECT_EQ(controller.RestartRaceTrigger()[0]->name(), "RestartRace");
    // Both prefabs are null on this template, so code that uses them has to allow for that.
    EXPECT_EQ(controller.RaceSpawnPrefab(), nullptr);
    EXPECT_EQ(controller.BrakeArrowPrefab(), nullptr);
}

TEST_F(TrackControllerTest, SpawnSlotsAndLightsStandWhereTheTrackIsPlaced) {
    const Vector3 offset(100.0f, 5.0f, -40.0f);
    // A turn and an offset together show the order of the transform: a pose is rotated first and
    // moved after. A slot at the track's origin would land at (100, 5, -40) whatever the turn.
    const Quaternion turn = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const TrackController& controller = Instantiate(kHarbourTemplate, offset, turn);
    const auto& poses = controller.Built()->race.spawnSlots;
    ASSERT_EQ(controller.SpawnSlots().size(), poses.size());
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const auto& slot = *controller.SpawnSlots()[i];
        EXPECT_EQ(slot.position(), offset + turn * poses[i].position) << i;
        EXPECT_EQ(slot.forward(), turn * poses[i].Forward()) << i;
    }
    const StartLightsController& lights = *controller.StartLights();
    ASSERT_EQ(lights._redLights.size(), 3u);
    // The lights start switched off, the three red ones and the green one alike.
    for (const auto& red : lights._redLights) EXPECT_FALSE(red->activeSelf());
    EXPECT_FALSE(lights._greenLights->activeSelf());
}

TEST_F(TrackControllerTest, CollidersFollowThePlacedTrackOntoItsLayer) {
    const Vector3 offset(30.0f, -2.0f, 10.0f);
    const TrackController& controller = Instantiate(kHarbourTemplate, offset);
    PhysicsScene scene;
    // The second argument is the layer given to the colliders; the ray masks below are built from
    // the same 12.
    const auto physics = controller.AddColliders(scene, 12);
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->Colliders().size(), controller.Built()->colliders.size());
    EXPECT_EQ(physics->TriggerColliders().size(), controller.Built()->triggers.size());
    for (const auto* collider : physics->Colliders()) EXPECT_EQ(collider->Layer(), 12);
    std::array<RaycastHit, 4> hits{};
    const Vector3 slot = controller.SpawnSlots()[3]->position();
    // The ray starts 1 m above the slot and may run 2 m, so a slot lying on the road gives a
    // distance of 1. Triggers are ignored and there is room for four hits, so a count of exactly 1
    // also shows that no second surface lies there.
    ASSERT_EQ(
        scene.Raycast(slot + Vector3(0, 1, 0), Vector3::Down(), hits, 2.0f, 1u << 12, platform::engine::QueryTriggerInteraction::Ignore),
        1);
    EXPECT_TRUE(hits[0].collider->CompareTag("Road"));
    EXPECT_NEAR(hits[0].distance, 1.0f, 0.05f);
    // The same ray with only bit 13 set shares no bit with layer 12 and must find nothing.
    EXPECT_EQ(scene.Raycast(slot + Vector3(0, 1, 0), Vector3::Down(), hits, 2.0f, 1u << 13), 0);
}

TEST_F(TrackControllerTest, TriggerVolumesRaiseTheirComponentsEventsForTaggedCars) {
    const TrackController& controller = Instantiate(kHarbourTemplate);
    PhysicsScene scene;
    const auto physics = controller.AddColliders(scene, 12);
    // The scene gets a bare pointer, so physics has to stay alive as long as triggers are updated.
    scene.SetTriggerListener(physics.get());
    int restarts = 0;
    controller.RestartRaceTrigger()[0]->EventEnterTrigger.Subscribe([&] { ++restarts; });
    // Relies on the restart volume being the track's first trigger. Its centre serves as a world
    // position below because the controller stands at the origin, unrotated.
    const auto& restartVolume = controller.Built()->triggers.front();
    BoxCollider& car = scene.CreateBox(Vector3::Zero(), Vector3(2, 1, 4));
    car.SetDynamic(true);
    car.SetTag("Player");
    BoxCollider& other = scene.CreateBox(Vector3::Zero(), Vector3(2, 1, 4));
    other.SetDynamic(true);
    other.SetTag("Untagged");
    // The tagged car waits high above while the untagged box sits in the volume. The first update
    // must therefore count nothing, which shows that the tag decides and not the overlap alone.
    car.SetPose(Vector3(0, 50, 0), Quaternion::Identity());
    other.SetPose(restartVolume.center, Quaternion::Identity());
    scene.UpdateTriggers();
    EXPECT_EQ(restarts, 0);
    car.SetPose(restartVolume.center, Quaternion::Identity());
    // Two updates with the car inside still give one event: entering is reported once, and staying
    // is not reported as entering again.
    scene.UpdateTriggers();
    scene.UpdateTriggers();
    EXPECT_EQ(restarts, 1);
}

TEST_F(TrackControllerTest, CopyPointsAtItsOwnChildren) {
    const TrackController& original = Instantiate(kHarbourTemplate);
    Entity* copy = Object::Instantiate(*original.entity());
    const auto* cloned = copy->GetComponent<TrackController>();
    ASSERT_NE(cloned, nullptr);
    ASSERT_EQ(cloned->SpawnSlots().size(), 8u);
    // References inside the copied object must be moved over to the copy. If they still pointed at
    // the original's children, moving or switching the copy's lights would act on the wrong track.
    EXPECT_TRUE(cloned->SpawnSlots()[0]->IsChildOf(copy->transform()));
    EXPECT_TRUE(cloned->RestartRaceTrigger()[0]->transform()->IsChildOf(copy->transform()));
    EXPECT_TRUE(cloned->StartLights()->transform()->IsChildOf(copy->transform()));
    EXPECT_TRUE(cloned->StartLights()->_redLights[0]->transform()->IsChildOf(copy->transform()));
    EXPECT_EQ(cloned->CenterPathTrackPoints(), original.CenterPathTrackPoints());
}

TEST_F(TrackControllerTest, TemplateNamingAMissingTrackLeavesAnEmptyControllerAndSaysSo) {
    std::string error;
    const auto broken = ObjectTemplate::Parse(
        R"({"name": "Broken", "components": [{"type": "TrackController", "fields": {"track": "tracks/none.json"}}]})", "test", error);
    // Parsing does not look for the track file, so this template is valid. The failure shows only
    // on instantiation, which is why the log capture opens after this line.
    ASSERT_TRUE(broken.has_value()) << error;
    testing::LogCapture log;
    Entity* object = Object::Instantiate(*broken);
    const auto* controller = object->GetComponent<TrackController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Built(), nullptr);
    EXPECT_TRUE(controller->SpawnSlots().empty());
    EXPECT_TRUE(log.Contains("tracks/none.json"));
    PhysicsScene scene;
    // With no track there is nothing to add, and the result is null; callers must check it before
    // using it as a listener.
    EXPECT_EQ(controller->AddColliders(scene, 12), nullptr);
}

TEST_F(TrackControllerTest, TrackSceneHoldsTheSegmentsAndTheirArt) {
    const auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    // Has to come before LoadScene, which finds the scene by name. One frame then runs, so the
    // checks see the scene after its first update.
    TrackComponents::RegisterScenes(*database);
    SceneManager::LoadScene("Track_CanyonRun");
    platform::engine::MainLoop::RunFrame(1.0 / 60.0);
    Entity* object = nullptr;
    for (Entity* root : SceneManager::GetActiveScene().GetRootEntities()) {
        if (root->name() == "Track") object = root;
    }
    ASSERT_NE(object, nullptr);
    const auto* track = object->GetComponent<Track>();
    const auto* renderer = object->GetComponent<TrackRenderer>();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(track->segments.size(), TrackLibrary::Get("tracks/d62a1d56-d8b0-50fc-813a-f8c7d400478a.json")->definition.segments.size());
    // Track and renderer refer to each other, and both links must lead to the components on this
    // same object.
    EXPECT_EQ(track->trackRenderer.Get(), renderer);
    EXPECT_EQ(renderer->track.Get(), track);
    EXPECT_FALSE(renderer->Calls().empty());
}

TEST_F(TrackControllerTest, ComponentTemplatesReadTheirFields) {
    std::string error;
    // Lights are given by child name, and the list order is kept, so index 1 is "B". The whole
    // number 14 is read into a float, and "stay", which is left out, reads as false.
    const auto original = ObjectTemplate::Parse(R"({"name": "Gantry",
        "components": [{"type": "StartLightsController", "fields": {"redLights": ["A", "B", "C"], "greenLights": "G"}},
                       {"type": "BrakeTrigger", "fields": {"minSpeedToBreak": 14}},
                       {"type": "ColliderEventTrigger", "fields": {"enter": true, "tags": ["Player"]}}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "G"}]})",
                                                "test", error);
    ASSERT_TRUE(original.has_value()) << error;
    Entity* object = Object::Instantiate(*original);
    const auto* lights = object->GetComponent<StartLightsController>();
    ASSERT_EQ(lights->_redLights.size(), 3u);
    EXPECT_EQ(lights->_redLights[1]->name(), "B");
    EXPECT_EQ(lights->_greenLights->name(), "G");
    EXPECT_EQ(object->GetComponent<BrakeTrigger>()->MinSpeedToBreak(), 14.0f);
    const auto* trigger = object->GetComponent<ColliderEventTrigger>();
    EXPECT_TRUE(trigger->Enter());
    EXPECT_FALSE(trigger->Stay());
    EXPECT_EQ(trigger->Tags(), std::vector<std::string>{"Player"});
}

}  // namespace
}  // namespace torvane
