#include <gtest/gtest.h>

#include <thread>

#include "simulation/track/BrakeTrigger.h"
#include "simulation/track/ColliderEventTrigger.h"
#include "simulation/track/StartLightsController.h"

namespace torvane {
namespace {

TEST(ColliderEventTriggerTest, RaisesOnlyForListedTagsExactly) {
    ColliderEventTrigger trigger(true, false, false, {"Player"});
    int entered = 0;
    trigger.EventEnterTrigger.Subscribe([&] { ++entered; });
    trigger.OnTriggerEnter("Player");
    trigger.OnTriggerEnter("player");
    trigger.OnTriggerEnter("Car");
    EXPECT_EQ(entered, 1);
}

TEST(ColliderEventTriggerTest, EachPhaseNeedsItsFlag) {
    ColliderEventTrigger trigger(false, true, false, {"Car"});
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

TEST(ColliderEventTriggerTest, UnsubscribedHandlersAreNotCalledAndNoListAcceptsNothing) {
    ColliderEventTrigger trigger(true, true, true, {"Player"});
    int first = 0;
    int second = 0;
    const auto subscription = trigger.EventEnterTrigger.Subscribe([&] { ++first; });
    trigger.EventEnterTrigger.Subscribe([&] { ++second; });
    trigger.EventEnterTrigger.Unsubscribe(subscription);
    trigger.OnTriggerEnter("Player");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ColliderEventTrigger untagged(true, true, true, {});
    untagged.EventEnterTrigger.Subscribe([&] { ++first; });
    untagged.OnTriggerEnter("Player");
    EXPECT_EQ(first, 0);
}

TEST(ColliderEventTriggerTest, HandlersAddedFromManyThreadsAreAllKept) {
    TriggerEvent event;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) event.Subscribe([&] { ++calls; });
        });
    }
    for (auto& thread : threads) thread.join();
    event.Raise();
    EXPECT_EQ(calls.load(), 200);
}

TEST(BrakeTriggerTest, CarriesItsMinimumSpeed) {
    EXPECT_EQ(BrakeTrigger().MinSpeedToBreak(), 0.5f);
    EXPECT_EQ(BrakeTrigger(12.0f).MinSpeedToBreak(), 12.0f);
}

class Lamp : public IStartLight {
public:
    void SetActive(bool active) override { on = active; }
    bool on = false;
};

class StartLightsTest : public ::testing::Test {
protected:
    StartLightsTest()
        : red{std::make_shared<Lamp>(), std::make_shared<Lamp>(), std::make_shared<Lamp>()},
          green(std::make_shared<Lamp>()),
          lights({red[0], red[1], red[2]}, green) {}

    // Frames of 1/60 s until the given time has passed since the start.
    void RunUntil(float seconds) {
        while (elapsed + kFrame <= seconds + 1e-6f) {
            lights.Update(kFrame);
            elapsed += kFrame;
        }
    }
    std::vector<bool> Reds() const { return {red[0]->on, red[1]->on, red[2]->on}; }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::shared_ptr<Lamp> red[3];
    std::shared_ptr<Lamp> green;
    StartLightsController lights;
    float elapsed = 0.0f;
};

TEST_F(StartLightsTest, TestLightsRunsThreeRedsThenGreenForFiveSeconds) {
    lights.Update(kFrame);
    lights.TestLights();
    EXPECT_EQ(Reds(), (std::vector{true, false, false}));
    RunUntil(0.98f);
    EXPECT_EQ(Reds(), (std::vector{true, false, false}));
    RunUntil(1.02f);
    EXPECT_EQ(Reds(), (std::vector{true, true, false}));
    RunUntil(2.02f);
    EXPECT_EQ(Reds(), (std::vector{true, true, true}));
    EXPECT_FALSE(green->on);
    RunUntil(3.02f);
    EXPECT_EQ(Reds(), (std::vector{false, false, false}));
    EXPECT_TRUE(green->on);
    RunUntil(7.9f);
    EXPECT_TRUE(green->on);
    RunUntil(8.1f);
    EXPECT_FALSE(green->on);
    RunUntil(8.3f);
    EXPECT_EQ(lights.RunningCountdowns(), 0);
}

TEST_F(StartLightsTest, LongerCountdownKeepsEverythingDarkAtFirst) {
    lights.Update(kFrame);
    lights.StartCountDown(7.0f);
    RunUntil(3.95f);
    EXPECT_EQ(Reds(), (std::vector{false, false, false}));
    EXPECT_FALSE(green->on);
    RunUntil(4.05f);
    EXPECT_EQ(Reds(), (std::vector{true, false, false}));
}

TEST_F(StartLightsTest, NegativeTimerOnlyWaits) {
    lights.StartCountDown(-1.0f);
    EXPECT_EQ(lights.RunningCountdowns(), 1);
    RunUntil(5.1f);
    EXPECT_EQ(Reds(), (std::vector{false, false, false}));
    EXPECT_FALSE(green->on);
    EXPECT_EQ(lights.RunningCountdowns(), 0);
}

TEST(StartLightsControllerTest, NeedsThreeRedLightsAndAGreenOne) {
    auto lamp = std::make_shared<Lamp>();
    EXPECT_THROW(StartLightsController({lamp, lamp}, lamp), std::invalid_argument);
    EXPECT_THROW(StartLightsController({lamp, lamp, lamp}, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace torvane
