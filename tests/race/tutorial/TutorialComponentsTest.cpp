/*
 * Checks that the tutorial scripts find their trigger zones when a track scene is built from its
 * template. The component types are registered first, then a template is loaded or parsed and
 * instantiated, which fills the zone references from the paths in its fields. The tests read those
 * references back by entity name and watch the error log, where a path that leads nowhere is
 * reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/database/ConfigDatabase.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "race/TutorialConstants.h"
#include "race/tutorial/SecondRaceTutorial.h"
#include "race/tutorial/Tutorial.h"
#include "race/tutorial/TutorialComponents.h"
#include "simulation/track/TrackComponents.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::ObjectTemplate;

class TutorialComponentsTest : public testing::FreshWorld {
protected:
    // Templates name their components by type string, so both sets must be registered before the
    // first template is instantiated; once for the suite is enough.
    static void SetUpTestSuite() {
        TrackComponents::Register();
        TutorialComponents::Register();
    }

    // An unbound zone gives "none", so a failed comparison prints a readable name and nothing null
    // is followed.
    static std::string Name(const ATutorialScript::Zone& zone) { return zone ? zone->entity()->name() : "none"; }
};

TEST_F(TutorialComponentsTest, TrackScenesBindTheirScriptsToTheirZones) {
    const auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_NE(database, nullptr);
    // The tutorial track is compared by id first because it is held apart from Tracks. An unknown
    // track or a template that fails to load gives null, which the callers assert on.
    auto scene = [&](const UniqueId& trackId) -> Entity* {
        const auto track = trackId == database->TutorialTrack()->Id() ? database->TutorialTrack() : database->Tracks().Find(trackId);
        if (track == nullptr) return nullptr;
        const auto original = ObjectTemplate::Load(track->TrackControllerName());
        return original ? Object::Instantiate(*original) : nullptr;
    };
    // Capturing starts before the first scene is built, so the check at the end covers the binding
    // in all three.
    testing::LogCapture log;

    // The first race runs on the configuration's tutorial track.
    Entity* first = scene(database->TutorialTrack()->Id());
    ASSERT_NE(first, nullptr);
    const auto* tutorial = first->GetComponentInChildren<Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(Name(tutorial->_speedCollider), "SpeedTip");
    ASSERT_EQ(tutorial->_curveCollider.size(), 2u);
    EXPECT_EQ(Name(tutorial->_curveCollider[0]), "CurveTip1");
    EXPECT_EQ(Name(tutorial->_controllerCollider), "ControllerPrompt");
    ASSERT_TRUE(tutorial->_nowRaceCoachCollider);
    // The coach's zone is bound but starts switched off; Tutorial turns it on after the control
    // choice.
    EXPECT_FALSE(tutorial->_nowRaceCoachCollider->entity()->activeSelf());

    // The names don't line up: the SecondRaceTutorial script sits in the scene of
    // FirstRaceTutorialTrackId, while the scene of SecondRaceTutorialTrackId carries neither
    // script.
    Entity* third = scene(TutorialConstants::FirstRaceTutorialTrackId());
    ASSERT_NE(third, nullptr);
    const auto* second = third->GetComponentInChildren<SecondRaceTutorial>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Name(second->_brakeCollider), "BrakeTip");
    EXPECT_EQ(Name(second->_nitroCollider), "NitroTip");
    EXPECT_EQ(Name(second->_brakeTipGameCollider), "BrakeGameTip");

    Entity* secondRace = scene(TutorialConstants::SecondRaceTutorialTrackId());
    ASSERT_NE(secondRace, nullptr);
    EXPECT_EQ(secondRace->GetComponentInChildren<Tutorial>(), nullptr);
    EXPECT_EQ(secondRace->GetComponentInChildren<SecondRaceTutorial>(), nullptr);
    EXPECT_TRUE(log.Lines(platform::engine::LogType::Error).empty());
}

TEST_F(TutorialComponentsTest, ZoneThatIsNotInTheTemplateIsLoggedAndLeftOut) {
    std::string error;
    // Zone paths go by child names from the object that holds the script, so "Zones/Speed" leads
    // to Scene, Zones, Speed. "Zones/Missing" has no such child.
    const auto original = ObjectTemplate::Parse(R"({"name": "Scene",
        "components": [{"type": "Tutorial", "fields": {"speedCollider": "Zones/Speed", "controllerCollider": "Zones/Missing"}}],
        "children": [{"name": "Zones", "children": [{"name": "Speed", "components": [{"type": "ColliderEventTrigger"}]}]}]})",
                                                "test", error);
    ASSERT_TRUE(original.has_value()) << error;
    testing::LogCapture log;
    const auto* tutorial = Object::Instantiate(*original)->GetComponent<Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(Name(tutorial->_speedCollider), "Speed");
    EXPECT_FALSE(tutorial->_controllerCollider);
    const auto errors = log.Lines(platform::engine::LogType::Error);
    // Exactly one error: the bad path is reported, while fields the template doesn't mention, such
    // as the curve zones, stay silent.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no trigger zone \"Zones/Missing\""), std::string::npos);
}

}  // namespace
}  // namespace torvane
