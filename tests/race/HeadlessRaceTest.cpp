/*
 * Calls the headless race command in-process with different command lines and checks the exit code
 * and the two output streams. Bad command lines must give 2 and a message; good ones give 0 and a
 * report, parsed as JSON where --json is passed and searched as text otherwise. The tests that run
 * a race point the process-wide preferences to a file in the temp directory and reset them at the
 * end.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/services/PlayerPrefs.h"
#include "race/match/HeadlessRace.h"

namespace torvane {
namespace {

// out and err are overwritten, not appended to, so a test can reuse the same strings and sees only
// the latest run.
int RunHeadless(std::vector<std::string> arguments, std::string& out, std::string& err) {
    std::ostringstream o;
    std::ostringstream e;
    const int code = HeadlessRace::Main(arguments, o, e);
    out = o.str();
    err = e.str();
    return code;
}

TEST(HeadlessRaceTest, RefusesBadCommandLinesWithExitTwo) {
    // In order: no mode, no --headless, an unknown race, laps of 0 and with a trailing letter, a
    // negative seed, a track that is no id, an option without its value, two modes at once, nine
    // cars, an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},
        {"--race", "versus"},
        {"--headless", "--race", "rally"},
        {"--headless", "--race", "versus", "--laps", "0"},
        {"--headless", "--race", "versus", "--laps", "3x"},
        {"--headless", "--race", "versus", "--seed", "-1"},
        {"--headless", "--race", "versus", "--track", "harbour"},
        {"--headless", "--race", "versus", "--track"},
        {"--headless", "--sandbox", "--race", "versus"},
        {"--headless", "--sandbox", "--cars", "9"},
        {"--headless", "--race", "versus", "--bogus"},
    };
    for (const auto& arguments : bad) {
        std::string out;
        std::string err;
        EXPECT_EQ(RunHeadless(arguments, out, err), 2) << arguments.back();
        EXPECT_NE(err.find("torvane: "), std::string::npos);
    }
    std::string out;
    std::string err;
    // The id is well formed, but no track has it: still exit code 2, with a message that says so.
    EXPECT_EQ(RunHeadless({"--headless", "--race", "versus", "--track", "00000000-0000-0000-0000-000000000009"}, out, err), 2);
    EXPECT_NE(err.find("no track"), std::string::npos);
}

TEST(HeadlessRaceTest, SameSeedGivesTheSameRace) {
    platform::engine::PlayerPrefs::UseFile(std::filesystem::temp_directory_path() / "torvane-headless-test-prefs");
    const std::vector<std::string> arguments = {"--headless", "--race", "versus", "--laps", "1", "--seed", "5", "--json"};
    std::string first;
    std::string second;
    std::string err;
    ASSERT_EQ(RunHeadless(arguments, first, err), 0) << err;
    ASSERT_EQ(RunHeadless(arguments, second, err), 0) << err;
    // Compares the whole JSON text, so a difference in any reported value fails, not just a
    // different winner.
    EXPECT_EQ(first, second);
    // Nothing went wrong, so nothing but the race is printed.
    EXPECT_EQ(err, "");
    const auto document = nlohmann::json::parse(first);
    EXPECT_TRUE(document["finished"].get<bool>());
    EXPECT_EQ(document["table"].size(), 8u);
    EXPECT_EQ(document["playerLaps"].size(), 1u);
    EXPECT_TRUE(document["rewards"]["rewarded"].get<bool>());
    platform::engine::PlayerPrefs::Reset();
}

TEST(HeadlessRaceTest, EveryTutorialRaceReportsItsStepsAndEnds) {
    platform::engine::PlayerPrefs::UseFile(std::filesystem::temp_directory_path() / "torvane-headless-tutorial-prefs");
    // steps must match in full and in order. finished also picks the expected table size: 8 rows
    // for true, 2 for false, so only tutorial1 gets 2.
    struct Case {
        const char* race;
        std::vector<std::string> steps;
        bool finished;
        bool rewarded;
    };
    const Case cases[] = {
        // The first race ends with the coach's tip: the intro is done, nothing is paid.
        {"tutorial1", {"welcome", "speed tip", "curve tip 1", "curve tip 2", "control choice", "race coach"}, false, false},
        {"tutorial2", {"coach's welcome"}, true, true},
        {"tutorial3", {"coach's welcome", "brake tip", "nitro tip", "braking-game tip"}, true, true},
    };
    for (const Case& c : cases) {
        std::string out;
        std::string err;
        ASSERT_EQ(RunHeadless({"--headless", "--race", c.race, "--json"}, out, err), 0) << c.race << ": " << err;
        EXPECT_TRUE(err.empty()) << err;
        const auto document = nlohmann::json::parse(out);
        EXPECT_EQ(document["tutorial"].get<std::vector<std::string>>(), c.steps) << c.race;
        EXPECT_EQ(document["finished"].get<bool>(), c.finished) << c.race;
        EXPECT_TRUE(document["introFinished"].get<bool>()) << c.race;
        EXPECT_EQ(document["rewards"]["rewarded"].get<bool>(), c.rewarded) << c.race;
        // The later races seat the versus field: seven bots and the player.
        EXPECT_EQ(document["table"].size(), c.finished ? 8u : 2u) << c.race;
    }
    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--race", "tutorial1"}, out, err), 0) << err;
    // Both lines are searched for as one string, which also proves that the curve tip directly
    // follows the speed tip.
    EXPECT_NE(out.find("Tutorial: speed tip\nTutorial: curve tip 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("The intro is finished"), std::string::npos) << out;
    platform::engine::PlayerPrefs::Reset();
}

TEST(HeadlessRaceTest, SandboxReportsEveryCarsDistance) {
    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--sandbox", "--cars", "3", "--seconds", "10"}, out, err), 0) << err;
    EXPECT_NE(out.find("car 0: "), std::string::npos);
    EXPECT_NE(out.find("car 2: "), std::string::npos);
    // Cars are numbered from 0, so three of them end at car 2.
    EXPECT_EQ(out.find("car 3: "), std::string::npos);
}

TEST(HeadlessRaceTest, SandboxCarsOnASprintReachItsFinish) {
    // Salt Flats Sprint: 1481 m from start to finish; a bot gets there in under a minute.
    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--sandbox", "--track", "ec3465db-ff27-5efa-953b-bedb1b84eb5b", "--cars", "1", "--seconds", "70"},
                          out, err),
              0)
        << err;
    const std::size_t at = out.find("car 0: ");
    ASSERT_NE(at, std::string::npos) << out;
    // The number starts 7 characters on, after "car 0: "; stof stops at the first character that
    // can't belong to it.
    const float distance = std::stof(out.substr(at + 7));
    // The window lies around 1481 m: a car that stops short falls under 1470, and one whose
    // distance goes on growing after the finish passes 1490.
    EXPECT_GT(distance, 1470.0f) << out;
    EXPECT_LT(distance, 1490.0f) << out;
}

}  // namespace
}  // namespace torvane
