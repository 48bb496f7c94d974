/*
 * Runs a bot's handler one fixed step at a time on a rig track and watches its state machine and
 * the inputs that reach the car. A step that changes state sends no input, so a bot drives only
 * from the step after it has settled in Overtake or Turning. The tests also cover the start delay,
 * the last-lap check, the thrust limit that follows the local player, and the null objects that
 * stand in for absent actions and transitions.
 */
#include "driving/bots/StateMachineBotHandler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "driving/bots/BotAIStateMachine.h"
#include "driving/bots/BotAIStates.h"
#include "driving/bots/BotAITransitions.h"
#include "platform/engine/core/MainLoop.h"
#include "simulation/car/RaceCarState.h"
#include "support/BotRig.h"

namespace torvane {
namespace {

using platform::engine::MainLoop;
using State = IBotAIStateMachine::State;

// One engine frame of exactly one fixed step.
void Step(int steps = 1) {
    // The frame time equals the fixed step, so step counts convert directly to time: 50 steps are
    // one second.
    for (int i = 0; i < steps; ++i) MainLoop::RunFrame(0.02);
}

TEST(StateMachineBotHandler, FirstDrivingStepOnlyEntersOvertaking) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    bot.handler.Enabled = true;
    EXPECT_EQ(bot.handler.StateMachine()->CurrentState(), State::Entry);
    Step();
    EXPECT_EQ(bot.handler.StateMachine()->CurrentState(), State::Overtake);
    EXPECT_TRUE(bot.car.inputs.empty());
    Step();
    ASSERT_EQ(bot.car.inputs.size(), 1u);
    EXPECT_FLOAT_EQ(bot.car.LastInput().thrust, 1.0f);
}

TEST(StateMachineBotHandler, WaitsItsStartDelayWithoutTouchingTheCar) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    bot.handler.Delay = 3;
    // Steps taken while disabled must not use up the delay. If these five counted, the bot would
    // leave Entry after 41 or 42 enabled steps instead of the 46 or 47 expected below.
    Step(5);
    EXPECT_TRUE(bot.car.inputs.empty()) << "disabled";
    EXPECT_EQ(bot.handler.StateMachine()->CurrentState(), State::Entry);
    bot.handler.Enabled = true;
    // 0.9 s of waiting is 45 steps of 0.02 s (one more when the float sum falls just short),
    // then the entry step, then input.
    Step(44);
    EXPECT_EQ(bot.handler.StateMachine()->CurrentState(), State::Entry);
    int waited = 44;
    // The bound of 50 ends the loop even if the bot never leaves Entry, so the test fails on the
    // range check instead of hanging.
    while (bot.handler.StateMachine()->CurrentState() == State::Entry && waited < 50) {
        Step();
        ++waited;
    }
    EXPECT_GE(waited, 46);
    EXPECT_LE(waited, 47);
    EXPECT_TRUE(bot.car.inputs.empty());
    Step();
    EXPECT_EQ(bot.car.inputs.size(), 1u);
}

TEST(StateMachineBotHandler, BotStartingInACurveChangesStateTwiceBeforeDriving) {
    testing::BotRig rig;
    // A point 0.2 rad into an arc of radius 40 that starts at z = 200 and is centred on x = 40:
    // about (0.80, 0, 207.95). The heading is turned by the same angle, about 11.5 degrees, so the
    // car follows the curve.
    auto bot = rig.AddBot({40.0f - 40.0f * std::cos(0.2f), 0.0f, 200.0f + 40.0f * std::sin(0.2f)}, 0.2f * MathHelpers::Rad2Deg);
    bot.handler.Enabled = true;
    Step();
    EXPECT_EQ(bot.handler.StateMachine()->CurrentState(), State::Overtake);
    // Overtake is entered first even inside a curve; its transition to Turning fires a step later
    // and uses up that step as well.
    Step();
    EXPECT_EQ(bot.handler.StateMachine()->CurrentState(), State::Turning);
    EXPECT_TRUE(bot.car.inputs.empty());
    Step();
    EXPECT_EQ(bot.car.inputs.size(), 1u);
    // Out of the curve again: one more step without input.
    bot.car.Place({0.0f, 0.0f, 100.0f}, 0.0f);
    Step();
    EXPECT_EQ(bot.handler.StateMachine()->CurrentState(), State::Overtake);
    EXPECT_EQ(bot.car.inputs.size(), 1u);
}

TEST(StateMachineBotHandler, StatesBuildTheirOwnSevenActions) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    const auto& states = bot.handler.StateMachine()->States();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(states.at(State::Entry)->GetActions().empty());
    const auto overtake = states.at(State::Overtake)->GetActions();
    const auto turning = states.at(State::Turning)->GetActions();
    ASSERT_EQ(overtake.size(), 7u);
    ASSERT_EQ(turning.size(), 7u);
    // The lists are compared slot by slot: an action shared by both states would carry what it
    // remembers from one state into the other.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NE(overtake[i], turning[i]) << i;
    // The two driving states point at each other, and a target must be the very object held in the
    // map, not another state of the same kind.
    EXPECT_EQ(states.at(State::Overtake)->GetTransitions().front()->GetTargetState(), states.at(State::Turning).get());
    EXPECT_EQ(states.at(State::Turning)->GetTransitions().front()->GetTargetState(), states.at(State::Overtake).get());
}

TEST(StateMachineBotHandler, LastLapIsTheLapBeforeTheLastCrossing) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    auto record = std::make_shared<RaceCarState>();
    bot.handler.SetNumberOfLaps(3);
    // Without a race record there is no lap to compare, so the answer is false even though the lap
    // count is known.
    EXPECT_FALSE(bot.handler.LastLap());
    bot.handler.SetRaceCarState(record);
    // Laps count from 0, so of 3 laps the last is lap 2. Lap -1 comes before the first crossing
    // and lap 3 after the finish; neither is the last lap.
    for (const auto& [lap, last] :
         {std::pair{-1, false}, std::pair{0, false}, std::pair{1, false}, std::pair{2, true}, std::pair{3, false}}) {
        record->lap = lap;
        EXPECT_EQ(bot.handler.LastLap(), last) << lap;
    }
}

TEST(StateMachineBotHandler, OfflineBotSlowsDownAheadOfThePlayer) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f}, 0.0f, 0.0f, DynamicBotBehaviourConfig::Offline());
    const float length = bot.car.CenterTrack().TrackLength();
    // The first argument is the bot's progress in laps, the second the player's, so 5 / length
    // puts the bot 5 m ahead. That distance would give the minimum thrust, but 0.2 laps is still
    // inside the 0.3-lap hold.
    bot.handler.UpdateLocalPlayerPoint(0.2f, 0.2f - 5.0f / length);
    EXPECT_FLOAT_EQ(bot.handler.CurrentMaxThrust(), 1.0f);
    // Equal progress means distance 0, which lies 15 m into the 20 m window: 1 - 0.75 * 0.9 =
    // 0.325.
    bot.handler.UpdateLocalPlayerPoint(1.0f, 1.0f);
    EXPECT_NEAR(bot.handler.CurrentMaxThrust(), 0.325f, 1e-5f);
    bot.handler.UpdateLocalPlayerPoint(1.0f, 1.0f - 5.0f / length);
    EXPECT_NEAR(bot.handler.CurrentMaxThrust(), 0.1f, 1e-5f);
    // Plain configs keep their thrust.
    auto server = rig.AddBot({0.0f, 0.0f, 120.0f}, 0.0f, 0.0f, BotBehaviourConfig::Lerp(0.6f));
    server.handler.UpdateLocalPlayerPoint(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(server.handler.CurrentMaxThrust(), 0.6f);
}

TEST(BotAINullObjects, DoNothingAndGoNowhere) {
    NullBotAIAction action;
    action.Run();
    NullBotAITransition transition;
    EXPECT_FALSE(transition.IsTriggered());
    EXPECT_TRUE(transition.GetActions().empty());
    // The target is a real null state rather than a null pointer, so a caller can follow the
    // transition and read empty lists without a check.
    ASSERT_NE(transition.GetTargetState(), nullptr);
    EXPECT_EQ(transition.GetTargetState()->Name(), State::Null);
    EXPECT_TRUE(transition.GetTargetState()->GetActions().empty());
    EXPECT_TRUE(transition.GetTargetState()->GetTransitions().empty());
}

}  // namespace
}  // namespace torvane
