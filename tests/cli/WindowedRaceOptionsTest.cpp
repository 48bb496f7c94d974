/*
 * Checks how the options of a drawn race are parsed, without opening a window or starting a race.
 * Each command line goes to WindowedRaceOptions::Parse, which gives either the options or nothing
 * and a reason in error.
 */
#include "cli/WindowedRaceOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane {
namespace {

TEST(WindowedRaceOptionsTest, RefusesBadCommandLines) {
    // Some lines are wrong only as a combination: --at and --phase are refused without
    // --screenshot, though a screenshot line below uses --at 2.5. The trailing comma in "bloom,"
    // leaves an empty effect name, which is refused as well.
    const std::vector<std::vector<std::string>> bad = {
        {"--race", "rally"},
        {"--race", "versus", "--controls", "Joystick"},
        {"--race", "versus", "--controls", "None"},
        {"--race", "versus", "--at", "3"},
        {"--race", "versus", "--screenshot", "a.png", "--at", "-1"},
        {"--race", "versus", "--screenshot", "a.png", "--size", "10x10"},
        {"--race", "versus", "--laps", "0"},
        {"--race", "versus", "--headless"},
        {"--track", "x"},
        {"--race", "versus", "--race", "timetrial"},
        {"--race", "versus", "--controls"},
        {"--race", "versus", "--effects", "glow"},
        {"--race", "versus", "--effects", "bloom,"},
        {"--race", "versus", "--quality", "ultra"},
        {"--race", "versus", "--render-log", "passes.txt"},
        {"--race", "versus", "--phase", "end"},
        {"--race", "versus", "--screenshot", "a.png", "--phase", "podium"},
    };
    for (const auto& arguments : bad) {
        // Declared anew for each line, so a reason left by an earlier one cannot hide a missing
        // message.
        std::string error;
        EXPECT_FALSE(WindowedRaceOptions::Parse(arguments, error)) << arguments.back();
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    const auto shot =
        WindowedRaceOptions::Parse({"--race", "tutorial2", "--screenshot", "a.png", "--at", "2.5", "--size", "320x180"}, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_TRUE(shot->autopilot) << "nobody holds the keys offscreen";
    EXPECT_DOUBLE_EQ(shot->at, 2.5);
    // Not given on the command line, so this is the default phase.
    EXPECT_EQ(shot->phase, "race");
    EXPECT_EQ(shot->width, 320);
    EXPECT_EQ(shot->height, 180);
    const auto scheme = WindowedRaceOptions::Parse({"--race", "versus", "--controls", "accelerometer", "--seed", "9"}, error);
    ASSERT_TRUE(scheme) << error;
    EXPECT_EQ(scheme->controls, ControlType::Accelerometer);
    EXPECT_EQ(scheme->seed, 9u);
    // Without a screenshot the player drives, so the autopilot stays off.
    EXPECT_FALSE(scheme->autopilot);
    EXPECT_FALSE(scheme->effects) << "every effect the scene turns on";
    EXPECT_EQ(scheme->quality, "high");
}

TEST(WindowedRaceOptionsTest, NamesTheEffectsAllowedByTheirSettings) {
    struct Case {
        const char* list;
        std::vector<std::string> names;
    } cases[] = {
        {"none", {}},
        {"fog,bloom", {"HeightFog", "BloomDual"}},
        {"all", {"Occlusion", "HeightFog", "DepthOfField", "BloomDual", "MotionBlur"}},
        {"motionblur", {"MotionBlur"}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = WindowedRaceOptions::Parse({"--race", "versus", "--effects", c.list, "--quality", "low"}, error);
        ASSERT_TRUE(options) << c.list << ": " << error;
        // The list must be present even for "none", where it is empty; an absent one puts no limit
        // on the effects.
        ASSERT_TRUE(options->effects) << c.list;
        // Vectors compare in order, so the sequence of the names counts too.
        EXPECT_EQ(*options->effects, c.names) << c.list;
        EXPECT_EQ(options->quality, "low");
    }
}

}  // namespace
}  // namespace torvane
