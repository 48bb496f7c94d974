/*
 * Checks the car effects at two levels. The key tests give a bare VFXTestController two fake
 * visuals that record their switches as text, press named keys, let frames pass and count the
 * recorded ends. The sandbox test runs the whole scene with three cars, compares the race state
 * with the cars themselves, then toggles the bots and manual driving, and at last spawns abilities
 * and waits for them to run out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "driving/abilities/AbilityKinds.h"
#include "driving/bots/ArcadeBotHandler.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "platform/engine/core/Entity.h"
#include "presentation/car/CarVisual.h"
#include "presentation/controls/InputFrames.h"
#include "presentation/vfx/VFXSandboxController.h"
#include "presentation/vfx/VFXTestController.h"
#include "simulation/car/ICar.h"
#include "support/FakeCarVisual.h"
#include "support/RaceMatchRig.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using testing::RaceMatchTest;

// Two cars with the same three abilities on one controller. A switch that reaches the wrong car
// shows up as an entry in the other visual's list.
class VfxKeysTest : public testing::InputFramesTest {
protected:
    void SetUp() override {
        InputFramesTest::SetUp();
        std::string error;
        config = ConfigDatabase::LoadBuiltIn(error);
        ASSERT_TRUE(config) << error;
        for (const auto& [id, ability] : config->Abilities()) {
            // Takes the first three abilities in the map's order. The assertion after the loop
            // stops the test if the configuration holds fewer.
            if (abilities.size() < 3) abilities.emplace_back(ability, 0);
        }
        ASSERT_EQ(abilities.size(), 3u);
        test = Entity::Create("VFXTest")->AddComponent<VFXTestController>();
        for (std::int16_t id = 0; id < 2; ++id) {
            visuals.push_back(Entity::Create("Visual")->AddComponent<testing::FakeCarVisual>());
            test->AddCar(id, visuals.back(), abilities, std::make_shared<RaceCarState>());
        }
    }

    // Callers pass the tail with its leading space, such as " on", so a name that merely ends in
    // those letters is not counted.
    static int Count(const std::vector<std::string>& switches, const char* tail) {
        return static_cast<int>(
            std::count_if(switches.begin(), switches.end(), [tail](const std::string& s) { return s.ends_with(tail); }));
    }
    // Presses the keys together on one frame and lets them go on the next.
    void Press(std::initializer_list<const char*> keys) {
        for (const char* key : keys) Key(key, true);
        // The keys are all down before this frame runs, so a combination such as Shift and a digit
        // is seen as one press.
        Frames(1);
        for (const char* key : keys) Key(key, false);
        // A frame with the keys up makes the next press of the same key a new one. Press takes two
        // frames in all.
        Frames(1);
    }

    std::shared_ptr<ConfigDatabase> config;
    std::vector<AbilityData::Item> abilities;
    // The index equals the car id, as SetUp adds cars 0 and 1 in that order.
    std::vector<testing::FakeCarVisual*> visuals;
    VFXTestController* test = nullptr;
};

TEST_F(VfxKeysTest, DigitsPlayTheTargetsEffectsForTheirTimeAndShiftPrepares) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> keys;
        bool prepares;
    };
    for (const Case& c : {Case{"digit", {"2"}, false}, Case{"Shift and digit", {"Left Shift", "2"}, true},
                          Case{"Shift wins over Control", {"Left Shift", "Left Ctrl", "2"}, true}}) {
        // Only the target's record is emptied. The other car's must stay empty through all the
        // cases.
        visuals[0]->switches.clear();
        Press(c.keys);
        // Both arms give a temporary string, which the reference keeps alive, so `first` stays
        // valid when later switches make the vector grow.
        const std::string& first = visuals[0]->switches.empty() ? std::string() : visuals[0]->switches.front();
        // With no switch recorded, `first` is empty and this would pass for the plain digit; the
        // count after it catches that.
        EXPECT_EQ(first.starts_with("Prepare"), c.prepares) << c.name << ": " << first;
        EXPECT_EQ(Count(visuals[0]->switches, " on"), 1) << c.name;
        // A preparation ends after 1 s, a hit after 3 s.
        Frames(c.prepares ? 55 : 155);
        // The waits fit 50 frames a second: 1 s is 50 frames and 3 s is 150, each with five frames
        // to spare.
        EXPECT_EQ(Count(visuals[0]->switches, " off"), 1) << c.name;
        EXPECT_TRUE(visuals[1]->switches.empty()) << c.name << ": only the target plays";
    }
}

// At 50 frames a second the first press is due to end near frame 151 and the second, made on frame
// 53, near frame 203. The checks fall after 154 and 206 frames. If a second press restarted a
// shared timer, the first check would find no end at all.
TEST_F(VfxKeysTest, EachHitEndsThreeSecondsAfterItsOwnPress) {
    Press({"1"});
    Frames(50);
    Press({"1"});
    // 3 s after the first press: one of the two has ended.
    Frames(100);
    EXPECT_EQ(Count(visuals[0]->switches, " off"), 1);
    Frames(52);
    EXPECT_EQ(Count(visuals[0]->switches, " off"), 2);
    // Indices beyond either end are held to the two cars: 99 becomes 1 and -4 becomes 0.
    test->SetTargetIndex(99);
    EXPECT_EQ(test->TargetIndex(), 1);
    test->SetTargetIndex(-4);
    EXPECT_EQ(test->TargetIndex(), 0);
}

TEST_F(RaceMatchTest, VfxSandboxFollowsItsCarsSwitchesTheirDriversAndSpawnsAbilities) {
    CarVisual::Register();
    Entity* root = Entity::Create("VFXSandbox");
    root->SetActive(false);
    auto* controller = root->AddComponent<VFXSandboxController>();
    root->SetActive(true);
    // Built from the first entry of each table, so none of these tables may be empty.
    const SandboxController::SandboxCar car{config->Cars().begin()->second,           config->CarEngines().begin()->second,
                                            config->CarGearboxes().begin()->second,   config->CarIntakes().begin()->second,
                                            config->CarSuspensions().begin()->second, config->CarBrakingSystems().begin()->second};
    std::string error;
    // Nine cars are refused, and the refusal must leave the controller fit to take the three that
    // follow.
    EXPECT_FALSE(controller->Configure(config, Track(HarbourLoop), std::vector(9, car), error));
    ASSERT_TRUE(controller->Configure(config, Track(HarbourLoop), std::vector(3, car), error)) << error;
    RunUntil([&] { return controller->Sandbox().Ready(); }, 1.0);
    RunFor(2.0);
    EXPECT_EQ(controller->CurrentState().CurrentState(), RaceState::State::Racing);
    ASSERT_EQ(controller->CurrentState().carStates->Count(), 3u);
    const auto* test = root->GetComponent<VFXTestController>();
    ASSERT_EQ(test->Cars().size(), 3u);
    for (const auto& [id, added] : controller->Sandbox().AllCars()) {
        const auto* state = controller->CurrentState().carStates->Find(id);
        ASSERT_NE(state, nullptr);
        // Compared for exact equality: the race state has to show the car's present position, not
        // one from an earlier step.
        EXPECT_EQ((*state)->state->Position, added->CurrentState()->Position) << "car " << id;
        EXPECT_NE(test->Cars().at(id).visual.Get(), nullptr) << "car " << id;
    }
    // With the bots stopped the cars slow to a crawl.
    std::map<std::int16_t, float> speeds;
    // Each car is measured against its own speed before the stop: one going at 20 must drop below
    // 10.
    for (const auto& [id, added] : controller->Sandbox().AllCars()) speeds[id] = added->CurrentState()->Velocity.Magnitude();
    controller->ToggleBotBehaviour();
    RunFor(8.0);
    for (const auto& [id, added] : controller->Sandbox().AllCars()) {
        EXPECT_LT(added->CurrentState()->Velocity.Magnitude(), speeds[id] * 0.5f) << id;
    }
    // The bots are started again here because the manual driving checks expect car 0's autopilot
    // to come back on at the end.
    controller->ToggleBotBehaviour();
    EXPECT_FALSE(controller->BotsStopped());

    // Manual driving hands car 0 alone from its autopilot to the keys, and back.
    ICar* first = controller->Sandbox().AllCars().Find(0) ? *controller->Sandbox().AllCars().Find(0) : nullptr;
    ASSERT_NE(first, nullptr);
    auto* bot = first->entity()->GetComponent<ArcadeBotHandler>();
    auto* handler = first->entity()->GetComponent<ArcadeCarInputHandler>();
    ASSERT_TRUE(bot != nullptr && handler != nullptr);
    controller->ToggleManualDrive();
    // Exactly one of the two may be enabled, or the keys and the autopilot would both steer the
    // car.
    EXPECT_TRUE(handler->Enabled && !bot->Enabled);
    const ICar* second = *controller->Sandbox().AllCars().Find(1);
    // Car 1 has no key handler at all, so there is nothing on it for the toggle to enable.
    EXPECT_EQ(second->entity()->GetComponent<ArcadeCarInputHandler>(), nullptr);
    controller->ToggleManualDrive();
    EXPECT_TRUE(!handler->Enabled && bot->Enabled);

    // A spawned use of each ability runs out and is let go.
    auto* keys = root->GetComponent<VFXTestController>();
    // Spawning changes the controller, so this part uses a non-const pointer to the component that
    // was read through `test` above.
    for (int slot = 0; slot < 3; ++slot) keys->Spawn(slot);
    EXPECT_EQ(keys->ActiveAbilities(), 3u);
    RunUntil([&] { return keys->ActiveAbilities() == 0; }, 30.0);
    // The wait may also end at its 30 s limit, so the count is checked once more.
    EXPECT_EQ(keys->ActiveAbilities(), 0u);
}

}  // namespace
}  // namespace torvane
