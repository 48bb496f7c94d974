/*
 * Checks how the main loop turns frame lengths into fixed steps and clocks, where its hooks run,
 * and when it ends. Scaled frame time collects in an accumulator; each 0.02 s in it pays for one
 * fixed step, and the remainder carries over to later frames. StepCounter notes the steps and the
 * clock values it sees, and the tests feed it chosen frame lengths through RunFrame, so the
 * results don't depend on the real clock. The last test uses Run, which goes on until the
 * application quits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/core/Time.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane::platform::engine {
namespace {

class MainLoopTest : public torvane::testing::FreshWorld {};

// Samples the clocks from both kinds of update. Inside FixedUpdate, time() and deltaTime() answer
// with the fixed clock and the fixed step; Update reads fixedTime() to see where the steps have
// got to.
struct StepCounter : ScriptBehaviour {
    int fixedSteps = 0;
    std::vector<float> fixedTimes;
    std::vector<float> fixedDeltas;
    std::vector<float> fixedTimeInUpdate;
    void FixedUpdate() override {
        ++fixedSteps;
        fixedTimes.push_back(Time::time());
        fixedDeltas.push_back(Time::deltaTime());
    }
    void Update() override { fixedTimeInUpdate.push_back(Time::fixedTime()); }
};

struct StepCase {
    double frame;
    std::vector<int> stepsPerFrame;
};

TEST_F(MainLoopTest, FixedStepsFollowTheAccumulator) {
    // With frames of 0.05 s, the first runs 2 steps and leaves 0.01; the next has 0.06 and runs 3,
    // leaving nothing, and so on in turn. Frames of 0.045 s leave 0.005, 0.01 and 0.015 before the
    // fourth reaches 0.06 and runs 3. Several of these sums land exactly on a step, so a rounding
    // error in the accumulator would show up as a missing step.
    const StepCase cases[] = {
        {0.05, {2, 3, 2, 3, 2, 3}},
        {0.016, {0, 1, 1, 1, 1, 0, 1}},
        {0.02, {1, 1, 1, 1}},
        {0.045, {2, 2, 2, 3}},
    };
    for (const auto& test : cases) {
        // Starts the accumulator afresh; a remainder from the previous case would shift the
        // pattern.
        World::Reset();
        auto* counter = Entity::Create()->AddComponent<StepCounter>();
        std::vector<int> steps;
        for (std::size_t i = 0; i < test.stepsPerFrame.size(); ++i) {
            int before = counter->fixedSteps;
            MainLoop::RunFrame(test.frame);
            steps.push_back(counter->fixedSteps - before);
        }
        EXPECT_EQ(steps, test.stepsPerFrame) << "frames of " << test.frame << " s";
    }
}

// A loop that sleeps for the time to the next step (the server's) runs one step per frame,
// whatever the frame it started with and the time scale.
TEST_F(MainLoopTest, FramesThatWaitForTheNextStepRunOneStepEach) {
    const struct {
        double firstFrame;
        float timeScale;
        double firstWait;
    } cases[] = {{0.005, 1.0f, 0.015}, {0.02, 1.0f, 0.02}, {0.013, 0.5f, 0.027}, {0.001, 2.0f, 0.009}};
    for (const auto& test : cases) {
        World::Reset();
        Time::SetTimeScale(test.timeScale);
        auto* counter = Entity::Create()->AddComponent<StepCounter>();
        MainLoop::RunFrame(test.firstFrame);
        EXPECT_NEAR(MainLoop::SecondsToNextFixedStep(), test.firstWait, 1e-8) << "after a first frame of " << test.firstFrame << " s";
        const int before = counter->fixedSteps;
        // The wait is asked for anew before each frame, as it depends on what the last one left
        // over.
        for (int frame = 0; frame < 6; ++frame) MainLoop::RunFrame(MainLoop::SecondsToNextFixedStep());
        EXPECT_EQ(counter->fixedSteps - before, 6) << "time scale " << test.timeScale;
    }
    Time::SetTimeScale(0.0f);
    // With no game time passing, the next step never comes, so the answer is infinity and a caller
    // that sleeps must allow for it.
    EXPECT_EQ(MainLoop::SecondsToNextFixedStep(), std::numeric_limits<double>::infinity()) << "time standing still";
    Time::SetTimeScale(1.0f);
}

TEST_F(MainLoopTest, FixedTimeStandsStillBetweenSteps) {
    auto* counter = Entity::Create()->AddComponent<StepCounter>();
    for (int frame = 0; frame < 5; ++frame) {
        MainLoop::RunFrame(0.01);
    }
    EXPECT_EQ(counter->fixedTimeInUpdate.size(), 5u);
    // Frames of 0.01 s complete a step in every second frame, so the fixed clock moves at frames 2
    // and 4 and holds its value in between.
    const std::vector<float> expected = {0.0f, 0.02f, 0.02f, 0.04f, 0.04f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(counter->fixedTimeInUpdate[i], expected[i]) << "frame " << i + 1;
    }
    ASSERT_EQ(counter->fixedTimes.size(), 2u);
    EXPECT_FLOAT_EQ(counter->fixedTimes[0], 0.02f);
    EXPECT_FLOAT_EQ(counter->fixedTimes[1], 0.04f);
    EXPECT_FLOAT_EQ(counter->fixedDeltas[0], 0.02f);
    EXPECT_FLOAT_EQ(Time::time(), 0.05f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
    EXPECT_EQ(Time::frameCount(), 5);
}

TEST_F(MainLoopTest, TimeScaleScalesGameTimeButNotRealTime) {
    auto* counter = Entity::Create()->AddComponent<StepCounter>();
    Time::SetTimeScale(0.5f);
    MainLoop::RunFrame(0.04);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.04f);
    // Half of 0.04 s is 0.02 s of game time, just enough for one step.
    EXPECT_EQ(counter->fixedSteps, 1);

    Time::SetTimeScale(0.0f);
    MainLoop::RunFrame(0.5);
    MainLoop::RunFrame(0.5);
    EXPECT_EQ(counter->fixedSteps, 1);
    EXPECT_FLOAT_EQ(Time::time(), 0.02f);
    // The two frames at scale 0 add their full 0.5 s to the unscaled clocks: 0.04 + 0.5 + 0.5 =
    // 1.04.
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.04f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.04f);

    torvane::testing::LogCapture log;
    // A negative scale is logged and never taken over; the scale reads 0 afterwards.
    Time::SetTimeScale(-1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(log.Contains("out of range"));
}

TEST_F(MainLoopTest, ALongFrameCountsAsTheMaximumAndCapsTheSteps) {
    auto* counter = Entity::Create()->AddComponent<StepCounter>();
    MainLoop::RunFrame(1.0);
    // Game time advances by at most a third of a second here, while the unscaled delta keeps the
    // full second. A third of a second holds 16 whole steps of 0.02 s.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_EQ(counter->fixedSteps, 16);

    // Twice as fast, a long frame would need 33 steps; it gets the cap of 17 and no backlog.
    Time::SetTimeScale(2.0f);
    MainLoop::RunFrame(1.0);
    EXPECT_EQ(counter->fixedSteps, 16 + 17);
    // A frame of no length would run any steps still owed; none follow, so the excess over the cap
    // has been dropped.
    MainLoop::RunFrame(0.0);
    EXPECT_EQ(counter->fixedSteps, 16 + 17);
}

TEST_F(MainLoopTest, HooksRunAtTheirPlaceInTheFrame) {
    std::vector<std::string> order;
    struct Probe : ScriptBehaviour {
        std::vector<std::string>* order = nullptr;
        void FixedUpdate() override { order->push_back("FixedUpdate"); }
        void Update() override { order->push_back("Update"); }
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    Entity::Create()->AddComponent<Probe>()->order = &order;
    MainLoop::earlyUpdate().Subscribe([&] { order.push_back("earlyUpdate"); });
    MainLoop::physicsStep().Subscribe([&] { order.push_back("physicsStep"); });
    MainLoop::render().Subscribe([&] { order.push_back("render"); });
    // A single fixed step makes FixedUpdate and physicsStep appear once each; a longer frame would
    // repeat the pair.
    MainLoop::RunFrame(0.02);
    EXPECT_EQ(order, (std::vector<std::string>{"earlyUpdate", "FixedUpdate", "physicsStep", "Update", "LateUpdate", "render"}));
}

TEST_F(MainLoopTest, RunGoesOnUntilTheApplicationQuits) {
    struct QuitOnThirdFrame : ScriptBehaviour {
        void Update() override {
            // The count has already gone up when Update runs, so the first frame reads 1.
            if (Time::frameCount() == 3) {
                Application::Quit();
            }
        }
    };
    Entity::Create()->AddComponent<QuitOnThirdFrame>();
    // Run paces itself by the real clock, so a high rate keeps the test short. Nothing else here
    // ends the loop: if Quit failed to, the test would hang instead of failing.
    Application::SetTargetFrameRate(200);
    MainLoop::Run();
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FALSE(Application::isPlaying());
}

}  // namespace
}  // namespace torvane::platform::engine
