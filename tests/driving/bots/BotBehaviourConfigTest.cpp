/*
 * Checks how much thrust a bot may use, in plain configurations and in the dynamic one that reacts
 * to the player. A plain configuration hands the current scale back unchanged, while the dynamic
 * one lowers it as the bot moves from behind the player to ahead of it. UpdateMaxThrust takes the
 * current scale, the signed distance (positive when ahead) and the progress in laps.
 */
#include "driving/bots/BotBehaviourConfig.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(BotBehaviourConfig, FactoriesSetThrustBrakeAndCurveMultiplier) {
    struct Case {
        const char* name;
        BotBehaviourConfig config;
        float maxThrust;
        float maxBreak;
        float multiplier;
    };
    const Case cases[] = {
        {"Default", BotBehaviourConfig::Default(), 1.0f, 1.0f, 1.0f},
        {"NoThrust", BotBehaviourConfig::NoThrust(), 0.0f, 1.0f, 1.0f},
        {"Lerp(0.8)", BotBehaviourConfig::Lerp(0.8f), 0.8f, 0.8f, 1.0f},
        {"finished player", BotBehaviourConfig(0.5f, 1.0f, 1.0f), 0.5f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.config.maxThrust, c.maxThrust) << c.name;
        EXPECT_FLOAT_EQ(c.config.maxBreak, c.maxBreak) << c.name;
        EXPECT_FLOAT_EQ(c.config.breakPointDistMultiplier, c.multiplier) << c.name;
        EXPECT_FALSE(c.config.IsDynamic()) << c.name;
    }
}

TEST(BotBehaviourConfig, PlainConfigNeverChangesTheThrustScale) {
    const BotBehaviourConfig config = BotBehaviourConfig::Lerp(0.7f);
    // At 2.5 laps the race is well past the 0.3-lap hold, so it is the plain config, not an early
    // race, that keeps 0.7.
    for (float distance : {-100.0f, 0.0f, 100.0f}) {
        EXPECT_FLOAT_EQ(UpdateMaxThrust(config, 0.7f, distance, 2.5f), 0.7f) << distance;
    }
}

TEST(BotBehaviourConfig, OfflineThrustFallsFromBehindToAheadOfThePlayer) {
    const DynamicBotBehaviourConfig config = DynamicBotBehaviourConfig::Offline();
    EXPECT_FLOAT_EQ(config.MaxDistanceAhead(), 5.0f);
    EXPECT_FLOAT_EQ(config.MaxDistanceBehind(), 15.0f);
    EXPECT_FLOAT_EQ(config.MinThrust(), 0.1f);
    EXPECT_FLOAT_EQ(config.breakPointDistMultiplier, 0.0f);
    // Thrust falls linearly over the 20 m window from 15 behind to 5 ahead. Level with the player,
    // 15/20 of the drop is done: 1 - 0.75 * 0.9 = 0.325. Distances outside the window clamp to its
    // ends.
    const std::pair<float, float> cases[] = {{-40.0f, 1.0f}, {-15.0f, 1.0f}, {0.0f, 0.325f}, {5.0f, 0.1f}, {30.0f, 0.1f}};
    for (const auto& [distance, thrust] : cases) {
        EXPECT_NEAR(UpdateMaxThrust(config, 1.0f, distance, 1.0f), thrust, 1e-6f) << distance;
    }
    // Nothing changes before 0.3 laps.
    EXPECT_FLOAT_EQ(UpdateMaxThrust(config, 1.0f, 5.0f, 0.29f), 1.0f);
}

TEST(BotBehaviourConfig, AWindowOfNoWidthGivesAThrustThatIsANumber) {
    const DynamicBotBehaviourConfig config(0.0f, 0.0f, 1.0f, 0.2f, 1.0f, 1.0f, 0.0f);
    // At distance 0 an unguarded interpolation would divide zero by zero, and a NaN fails both
    // comparisons below.
    for (float distance : {-1.0f, 0.0f, 1.0f}) {
        const float thrust = UpdateMaxThrust(config, 1.0f, distance, 1.0f);
        EXPECT_GE(thrust, 0.2f) << distance;
        EXPECT_LE(thrust, 1.0f) << distance;
    }
}

}  // namespace
}  // namespace torvane
