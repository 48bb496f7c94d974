/*
 * Tests the trackside components: the tag-filtered collider trigger, the brake trigger's speed and
 * the start lights. Trigger tests call the collision callbacks directly and count the events
 * raised. The start light tests run real main loop frames and compare which lamps are active just
 * before and just after each change. Their clock is kept by the fixture, so time must advance
 * through Frame for the comparisons to hold.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "simulation/track/BrakeTrigger.h"
#include "simulation/track/ColliderEventTrigger.h"
#include "simulation/track/StartLightsController.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::MainLoop;

class ColliderEventTriggerTest : public testing::FreshWorld {
protected:
    // Makes a new entity per call, so triggers within one test share neither flags, tags nor
    // subscribers.
    ColliderEventTrigger& Trigger(bool enter, bool stay, bool exit, std::vector<std::string> tags) {
        auto* trigger = Entity::Create("Trigger")->AddComponent<ColliderEventTrigger>();
        trigger->Setup(enter, stay, exit, std::move(tags));
        return *trigger;
    }
};

// Tags are compared exactly, including case, so one call out of three counts.
TEST_F(ColliderEventTriggerTest, RaisesOnlyForListedTagsExactly) {
    ColliderEventTrigger& trigger = Trigger(true, false, false, {"Player"});
    int entered = 0;
    trigger.EventEnterTrigger.Subscribe([&] { ++entered; });
    trigger.OnTriggerEnter("Player");
    trigger.OnTriggerEnter("player");
    trigger.OnTriggerEnter("Car");
    EXPECT_EQ(entered, 1);
}

// Enter, stay and exit are gated separately, and stay is raised per call: two calls give 2.
TEST_F(ColliderEventTriggerTest, EachPhaseNeedsItsFlag) {
    ColliderEventTrigger& trigger = Trigger(false, true, false, {"Car"});
    int entered = 0;
    int stayed = 0;
    int left = 0;
    trigger.EventEnterTrigger.Subscribe([&] { ++entered; });
    trigger.EventStayTrigger.Subscribe([&] { ++stayed; });
    trigger.EventExitTrigger.Subscribe([&] { ++left; });
    trigger.OnTriggerEnter("Car");
    trigger.OnTriggerStay("Car");
    trigger.OnTriggerStay("Car");
    trigger.OnTriggerExit("Car");
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(stayed, 2);
    EXPECT_EQ(left, 0);
}

TEST_F(ColliderEventTriggerTest, UnsubscribedHandlersAreNotCalledAndNoListAcceptsNothing) {
    ColliderEventTrigger& trigger = Trigger(true, true, true, {"Player"});
    int first = 0;
    int second = 0;
    // Subscribe returns a token, which is what Unsubscribe takes. Removing one handler leaves the
    // other in place.
    const auto subscription = trigger.EventEnterTrigger.Subscribe([&] { ++first; });
    trigger.EventEnterTrigger.Subscribe([&] { ++second; });
    trigger.EventEnterTrigger.Unsubscribe(subscription);
    trigger.OnTriggerEnter("Player");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // An empty tag list matches nothing rather than everything. The counter can be reused because
    // its first handler is already gone.
    ColliderEventTrigger& untagged = Trigger(true, true, true, {});
    untagged.EventEnterTrigger.Subscribe([&] { ++first; });
    untagged.OnTriggerEnter("Player");
    EXPECT_EQ(first, 0);
}

// A copied trigger takes over flags and tags but starts without subscribers; otherwise one touch
// of the copy would also run the handlers of the original.
TEST_F(ColliderEventTriggerTest, CopyKeepsTheSettingsButNotTheSubscribers) {
    ColliderEventTrigger& trigger = Trigger(true, false, true, {"Player"});
    int entered = 0;
    trigger.EventEnterTrigger.Subscribe([&] { ++entered; });
    auto* copy = platform::engine::Object::Instantiate(trigger);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Enter());
    EXPECT_TRUE(copy->Exit());
    EXPECT_EQ(copy->Tags(), std::vector<std::string>{"Player"});
    copy->OnTriggerEnter("Player");
    EXPECT_EQ(entered, 0);
}

TEST(BrakeTriggerTest, CarriesItsMinimumSpeed) {
    EXPECT_EQ(BrakeTrigger().MinSpeedToBreak(), 0.5f);
    EXPECT_EQ(BrakeTrigger(12.0f).MinSpeedToBreak(), 12.0f);
}

// Builds a gantry with three red lamps and a green one, all dark. RunUntil stops at the last frame
// that does not pass the given time, with a small margin for rounding: 0.98 s means 58 frames and
// 1.02 s means 61, on either side of the change at frame 60.
class StartLightsTest : public testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        Entity* gantry = Entity::Create("StartLights");
        lights = gantry->AddComponent<StartLightsController>();
        for (int i = 0; i < 3; ++i) {
            red.push_back(Entity::Create("Red"));
            red.back()->SetActive(false);
            lights->_redLights.emplace_back(red.back());
        }
        green = Entity::Create("Green");
        green->SetActive(false);
        lights->_greenLights = green;
        // One frame passes before a test begins, so the countdown starts on a controller that has
        // already lived through a frame.
        Frame();
    }

    void Frame() {
        MainLoop::RunFrame(kFrame);
        elapsed += static_cast<float>(kFrame);
    }
    // Frames until the given time has passed since the lights were started.
    void RunUntil(float seconds) {
        while (elapsed - started + static_cast<float>(kFrame) <= seconds + 1e-4f) Frame();
    }
    void Start(float time) {
        // The start time is noted first, because RunUntil counts from it and not from the
        // fixture's beginning.
        started = elapsed;
        lights->StartCountDown(time);
    }
    std::vector<bool> Reds() const { return {red[0]->activeSelf(), red[1]->activeSelf(), red[2]->activeSelf()}; }

    static constexpr double kFrame = 1.0 / 60.0;
    StartLightsController* lights = nullptr;
    std::vector<Entity*> red;
    Entity* green = nullptr;
    float elapsed = 0.0f;
    float started = 0.0f;
};

// The first red lights at once, the second after 1 s and the third after 2 s. At 3 s the reds go
// out as green comes on, and green goes dark at 8 s.
TEST_F(StartLightsTest, TestLightsRunsThreeRedsThenGreenForFiveSeconds) {
    // TestLights is called without the Start helper, so the reference time has to be set by hand.
    started = elapsed;
    lights->TestLights();
    EXPECT_EQ(Reds(), (std::vector{true, false, false}));
    RunUntil(0.98f);
    EXPECT_EQ(Reds(), (std::vector{true, false, false}));
    RunUntil(1.02f);
    EXPECT_EQ(Reds(), (std::vector{true, true, false}));
    RunUntil(2.02f);
    EXPECT_EQ(Reds(), (std::vector{true, true, true}));
    EXPECT_FALSE(green->activeSelf());
    RunUntil(3.02f);
    EXPECT_EQ(Reds(), (std::vector{false, false, false}));
    EXPECT_TRUE(green->activeSelf());
    RunUntil(7.9f);
    EXPECT_TRUE(green->activeSelf());
    RunUntil(8.1f);
    EXPECT_FALSE(green->activeSelf());
}

// The lamp sequence takes the last 3 s of the countdown. With 7 s the first 7 - 3 = 4 s stay dark,
// which the checks at 3.95 and 4.05 enclose.
TEST_F(StartLightsTest, LongerCountdownKeepsEverythingDarkAtFirst) {
    Start(7.0f);
    RunUntil(3.95f);
    EXPECT_EQ(Reds(), (std::vector{false, false, false}));
    EXPECT_FALSE(green->activeSelf());
    RunUntil(4.05f);
    EXPECT_EQ(Reds(), (std::vector{true, false, false}));
}

// A negative time must not reach the lamps, neither at the start nor during the 5 s that follow.
TEST_F(StartLightsTest, NegativeTimerOnlyWaits) {
    Start(-1.0f);
    RunUntil(5.1f);
    EXPECT_EQ(Reds(), (std::vector{false, false, false}));
    EXPECT_FALSE(green->activeSelf());
}

// With two reds the controller logs a message and leaves the lamps alone. The log is captured
// before the start, as the message may come at once.
TEST_F(StartLightsTest, TooFewLightsAreReportedAndNothingRuns) {
    lights->_redLights.pop_back();
    testing::LogCapture log;
    Start(3.0f);
    RunUntil(3.1f);
    EXPECT_TRUE(log.Contains("needs three red lights and a green one"));
    EXPECT_EQ(Reds(), (std::vector{false, false, false}));
    EXPECT_FALSE(green->activeSelf());
}

}  // namespace
}  // namespace torvane
