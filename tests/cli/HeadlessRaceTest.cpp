/*
 * Drives the headless race command through its entry point and checks what a user sees: the exit
 * code, the text on both streams and the JSON report. The tests move from refused command lines,
 * through unknown tracks and missing data, to complete versus, tutorial, time trial and sandbox
 * runs. Tests that finish a race point the preferences at a file of their own first and reset them
 * at the end, since that store is shared by the whole process. One test also fills in a race
 * result by hand and gives it to both report writers, to reach a case that a real run does not
 * produce on demand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/HeadlessJsonReport.h"
#include "cli/HeadlessRace.h"
#include "cli/HeadlessTextReport.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Resources.h"

namespace torvane {
namespace {

// Both strings are overwritten, not appended to, so a test can pass the same pair to several runs
// and still see only the last one's output.
int RunHeadless(std::vector<std::string> arguments, std::string& out, std::string& err) {
    std::ostringstream o;
    std::ostringstream e;
    const int code = HeadlessRace::Main(arguments, o, e);
    out = o.str();
    err = e.str();
    return code;
}

TEST(HeadlessRaceTest, RefusesBadCommandLinesWithExitTwo) {
    // Each list breaks one rule: a missing mode, an unknown race, a value out of range or
    // malformed, an option without its value, or two commands at once. "3x" is there because a
    // parser that stops at the first non-digit would accept it as 3.
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},
        {"--race", "versus"},
        {"--headless", "--race", "rally"},
        {"--headless", "--race", "versus", "--laps", "0"},
        {"--headless", "--race", "versus", "--laps", "3x"},
        {"--headless", "--race", "versus", "--seed", "-1"},
        {"--headless", "--race", "versus", "--track"},
        {"--headless", "--race", "versus", "--track", ""},
        {"--headless", "--sandbox", "--race", "versus"},
        {"--headless", "--sandbox", "--cars", "9"},
        {"--headless", "--race", "versus", "--bogus"},
        // Options of the other command are refused, not ignored.
        {"--headless", "--race", "versus", "--cars", "3"},
        {"--headless", "--race", "timetrial", "--seconds", "20"},
        {"--headless", "--sandbox", "--seed", "2"},
        {"--headless", "--sandbox", "--laps", "2"},
        {"--headless", "--sandbox", "--json"},
    };
    for (const auto& arguments : bad) {
        std::string error;
        // The last argument labels a failure, which works because no list here is empty.
        EXPECT_FALSE(HeadlessRace::Parse(arguments, error)) << arguments.back();
        EXPECT_FALSE(error.empty()) << arguments.back();
    }
    std::string out;
    std::string err;
    // The same refusal seen through the whole command: exit code 2, the reason first and the usage
    // somewhere after it.
    EXPECT_EQ(RunHeadless({"--headless", "--race", "versus", "--cars", "3"}, out, err), 2);
    // A reverse search limited to position 0 can match only at the start, so this reads as "begins
    // with".
    EXPECT_EQ(err.rfind("torvane: --cars and --seconds belong to --sandbox\n", 0), 0u) << err;
    EXPECT_NE(err.find(HeadlessRace::Usage()), std::string::npos);
}

TEST(HeadlessRaceTest, AnswersHelpWithTheUsage) {
    // The first element spells out its type because the loop deduces the list's type from it; a
    // nested brace list alone gives the compiler nothing to deduce from. The second case is a
    // complete race command, so it also shows that asking for help wins over running.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"--headless", "--race", "versus", "-h"}}) {
        std::string out;
        std::string err;
        EXPECT_EQ(RunHeadless(arguments, out, err), 0);
        EXPECT_EQ(out, HeadlessRace::Usage());
        EXPECT_EQ(err, "");
    }
}

TEST(HeadlessRaceTest, TakesATrackByIdOrNameAndListsTheShippedOnesForAnUnknownOne) {
    std::string error;
    const auto byName = HeadlessRace::Parse({"--headless", "--sandbox", "--track", "harbour loop"}, error);
    ASSERT_TRUE(byName) << error;
    // Parsing keeps the name as it was typed. It is matched to a shipped track only when the
    // command runs, which is why the header below has the proper capitals.
    EXPECT_EQ(byName->track, "harbour loop");

    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--sandbox", "--track", "harbour loop", "--cars", "1", "--seconds", "1"}, out, err), 0) << err;
    EXPECT_EQ(out.rfind("Sandbox on Harbour Loop,", 0), 0u) << out;

    // The first is just the beginning of a shipped name, so a partial match must not count. The
    // second has the form of an id but belongs to no shipped track.
    for (const char* unknown : {"harbour", "00000000-0000-0000-0000-000000000009"}) {
        EXPECT_EQ(RunHeadless({"--headless", "--race", "versus", "--track", unknown}, out, err), 2) << unknown;
        EXPECT_EQ(err.rfind("torvane: no track \"" + std::string(unknown) + "\"; the shipped tracks are:\n", 0), 0u) << err;
        EXPECT_NE(err.find("  Harbour Loop       9f071e31-799b-5336-aa79-b7cd55f01fba\n"), std::string::npos) << err;
        EXPECT_NE(err.find("  Training Ground    be40e325-7549-52dd-b6fb-c6ac5831507d\n"), std::string::npos) << err;
    }
}

TEST(HeadlessRaceTest, AMissingOrEmptyDataFolderIsAClearError) {
    const auto missing = std::filesystem::temp_directory_path() / "torvane-headless-no-data";
    const auto empty = std::filesystem::temp_directory_path() / "torvane-headless-empty-data";
    // An earlier run may have left something here, and the first case needs the folder to be truly
    // absent.
    std::filesystem::remove_all(missing);
    std::filesystem::create_directories(empty);
    struct Case {
        std::filesystem::path folder;
        int code;
        std::string message;
    };
    // The two failures have different exit codes: 1 when the folder is not there at all, 2 when it
    // exists but a file in it cannot be loaded.
    const Case cases[] = {
        {missing, 1, "torvane: no game data at " + missing.string() + " (TORVANE_DATA names the data folder)\n"},
        // Loading throws; the race reports it instead of aborting.
        {empty, 2, "torvane: ConfigDatabase.json: the file is missing from the data folder " + empty.string() + "\n"},
    };
    for (const Case& c : cases) {
        platform::engine::Resources::SetDataFolder(c.folder);
        std::string out;
        std::string err;
        EXPECT_EQ(RunHeadless({"--headless", "--race", "versus"}, out, err), c.code) << c.folder;
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(out, "");
    }
    // The data folder is set for the whole process, so the override is lifted before other tests
    // load their tracks from it.
    platform::engine::Resources::SetDataFolder({});
    std::filesystem::remove_all(empty);
}

TEST(HeadlessRaceTest, SameSeedGivesTheSameRace) {
    platform::engine::PreferenceStore::UseFile(std::filesystem::temp_directory_path() / "torvane-headless-test-prefs");
    const std::vector<std::string> arguments = {"--headless", "--race", "versus", "--laps", "1", "--seed", "5", "--json"};
    std::string first;
    std::string second;
    std::string err;
    ASSERT_EQ(RunHeadless(arguments, first, err), 0) << err;
    // The JSON report includes the profile before and after the race, so equal text also means
    // that the first run left nothing behind for the second to start from.
    ASSERT_EQ(RunHeadless(arguments, second, err), 0) << err;
    EXPECT_EQ(first, second);
    // Nothing went wrong, so nothing but the race is printed.
    EXPECT_EQ(err, "");
    const auto document = nlohmann::json::parse(first);
    EXPECT_TRUE(document["finished"].get<bool>());
    EXPECT_EQ(document["table"].size(), 8u);
    EXPECT_EQ(document["playerLaps"].size(), 1u);
    EXPECT_TRUE(document["rewards"]["rewarded"].get<bool>());
    platform::engine::PreferenceStore::Reset();
}

TEST(HeadlessRaceTest, EveryTutorialRaceReportsItsStepsAndEnds) {
    platform::engine::PreferenceStore::UseFile(std::filesystem::temp_directory_path() / "torvane-headless-tutorial-prefs");
    // The expected outcome of one tutorial race: the steps in the order they are reported, whether
    // the player finishes, and whether the race pays.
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
        // The whole list is compared, so a step that is missing, repeated or out of order fails
        // the test.
        EXPECT_EQ(document["tutorial"].get<std::vector<std::string>>(), c.steps) << c.race;
        EXPECT_EQ(document["finished"].get<bool>(), c.finished) << c.race;
        EXPECT_TRUE(document["introFinished"].get<bool>()) << c.race;
        EXPECT_EQ(document["rewards"]["rewarded"].get<bool>(), c.rewarded) << c.race;
        // The later races seat the versus field: seven bots and the player.
        EXPECT_EQ(document["table"].size(), c.finished ? 8u : 2u) << c.race;
        // One time per lap, null for a lap not driven: the first race stops before any.
        for (const auto& row : document["table"]) {
            // This has to be an ASSERT: the next check reads the first lap time, which must exist.
            ASSERT_EQ(row["lapTimes"].size(), document["laps"].get<std::size_t>()) << c.race << ": " << row.dump();
            if (!c.finished) {
                EXPECT_TRUE(row["lapTimes"][0].is_null()) << row.dump();
            }
        }
    }
    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--race", "tutorial1"}, out, err), 0) << err;
    // Both lines are searched for as one string, so the text report has to print the steps
    // directly after one another.
    EXPECT_NE(out.find("Tutorial: speed tip\nTutorial: curve tip 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("The intro is finished"), std::string::npos) << out;
    platform::engine::PreferenceStore::Reset();
}

TEST(HeadlessRaceTest, APointToPointRaceIsOneLapFromItsHeaderOn) {
    platform::engine::PreferenceStore::UseFile(std::filesystem::temp_directory_path() / "torvane-headless-sprint-prefs");
    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--race", "timetrial", "--track", "Salt Flats Sprint"}, out, err), 0) << err;
    // No lap count or seed is given. The track decides on one lap, whereas the versus race on Neon
    // Docks further down runs three without the option, and the seed falls back to 1. The first
    // lap line directly follows the header, so both have to agree on the count.
    EXPECT_EQ(out.rfind("Salt Flats Sprint: timetrial, 1 lap, 1 car, seed 1\nLap 1/1  ", 0), 0u) << out;
    ASSERT_EQ(RunHeadless({"--headless", "--race", "timetrial", "--track", "Salt Flats Sprint", "--json"}, out, err), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["laps"], 1);
    platform::engine::PreferenceStore::Reset();
}

TEST(HeadlessRaceTest, AVersusRaceRefusesATrackForOneCar) {
    for (const char* track : {"Salt Flats Sprint", "Playground"}) {
        std::string out;
        std::string err;
        // The command line itself is well formed, so the refusal comes with exit code 1 and not
        // with the 2 of a bad option.
        EXPECT_EQ(RunHeadless({"--headless", "--race", "versus", "--track", track}, out, err), 1) << track << "\n" << out;
        EXPECT_NE(err.find(std::string(track) + " is a track for one car"), std::string::npos) << err;
        // A race that is refused must not go on to pay anything.
        EXPECT_EQ(out.find("Rewards"), std::string::npos) << out;
    }
}

TEST(HeadlessRaceTest, TheTableNamesItsColumnsAndTheChestAndLeavesLapsNotDrivenWithoutATime) {
    platform::engine::PreferenceStore::UseFile(std::filesystem::temp_directory_path() / "torvane-headless-table-prefs");
    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--race", "versus", "--track", "Neon Docks", "--seed", "1"}, out, err), 0) << err;
    // The header is matched with its exact spacing, since the columns of the rows are lined up
    // under it.
    EXPECT_NE(out.find("Final table\n #  name               lap 1      lap 2      lap 3      total\n"), std::string::npos) << out;
    EXPECT_NE(out.find(", chest Tutorial Chest, "), std::string::npos) << out;
    platform::engine::PreferenceStore::Reset();

    // A car still on its third lap when the race ended, in both reports.
    HeadlessRaceEnd end;
    end.result.Finished = true;
    end.table.push_back({1, "Player", false, true, true, {44.4f, 30.8f, 30.7f}, 105.9});
    // A lap time of 0 marks a lap not driven and a total of 0 a race not finished. The text shows
    // them as "--:--.---" and "did not finish", the JSON as null.
    end.table.push_back({2, "Bot 1", true, false, false, {46.25f, 40.5f, 0.0f}, 0.0});
    std::ostringstream text;
    HeadlessTextReport(text).RaceEnded(end);
    // 46.25 s is printed as minutes, seconds and thousandths: 00:46.250.
    EXPECT_NE(text.str().find(" 2  Bot 1      bot     00:46.250  00:40.500  --:--.---  did not finish\n"), std::string::npos) << text.str();
    std::ostringstream json;
    HeadlessJsonReport(json).RaceEnded(end);
    const auto table = nlohmann::json::parse(json.str())["table"];
    ASSERT_EQ(table.size(), 2u);
    // 46.25 and 40.5 have exact binary forms, so the floats equal the numbers parsed from text. A
    // value such as 44.4f would not, which is why the winner's total is only checked for being a
    // number.
    EXPECT_EQ(table[1]["lapTimes"], nlohmann::json::parse("[46.25, 40.5, null]"));
    EXPECT_TRUE(table[1]["totalTime"].is_null());
    EXPECT_FALSE(table[1]["finished"].get<bool>());
    EXPECT_TRUE(table[0]["totalTime"].is_number());
}

// About 50 s a lap on Harbour Loop: 37 laps go past half an hour of race time.
TEST(HeadlessRaceTest, ALongRaceRunsToItsEnd) {
    platform::engine::PreferenceStore::UseFile(std::filesystem::temp_directory_path() / "torvane-headless-long-prefs");
    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--race", "timetrial", "--track", "Harbour Loop", "--laps", "37", "--json"}, out, err), 0) << err;
    const auto document = nlohmann::json::parse(out);
    EXPECT_TRUE(document["finished"].get<bool>());
    EXPECT_EQ(document["playerLaps"].size(), 37u);
    // At about 50 s a lap, 37 laps come to some 1850 s, just past the 1800 s asked for here. The
    // time trial has a single car, so the first row is the player's.
    EXPECT_GT(document["table"][0]["totalTime"].get<double>(), 30.0 * 60.0);
    platform::engine::PreferenceStore::Reset();
}

TEST(HeadlessRaceTest, SandboxReportsEveryCarsDistance) {
    std::string out;
    std::string err;
    ASSERT_EQ(RunHeadless({"--headless", "--sandbox", "--cars", "3", "--seconds", "10"}, out, err), 0) << err;
    EXPECT_NE(out.find("car 0: "), std::string::npos);
    EXPECT_NE(out.find("car 2: "), std::string::npos);
    // Cars are numbered from 0, so three of them end at car 2 and a car 3 would be one too many.
    EXPECT_EQ(out.find("car 3: "), std::string::npos);
}

TEST(HeadlessRaceTest, SandboxCarsOnASprintReachItsFinish) {
    // Salt Flats Sprint: 1481 m from start to finish; a bot gets there in under a minute.
    std::string out;
    std::string err;
    // The 70 seconds leave at least ten after the finish, long enough to show whether the car
    // keeps adding distance once it is there.
    ASSERT_EQ(RunHeadless({"--headless", "--sandbox", "--track", "ec3465db-ff27-5efa-953b-bedb1b84eb5b", "--cars", "1", "--seconds", "70"},
                          out, err),
              0)
        << err;
    const std::size_t at = out.find("car 0: ");
    ASSERT_NE(at, std::string::npos) << out;
    // The label "car 0: " is seven characters long, and the conversion stops by itself at the
    // first character after the number.
    const float distance = std::stof(out.substr(at + 7));
    // The bounds lie closely around the 1481 m of the track. At the 25 m/s or so needed to finish
    // within a minute, a car that drove on for ten more seconds would be some 250 m past the upper
    // one.
    EXPECT_GT(distance, 1470.0f) << out;
    EXPECT_LT(distance, 1490.0f) << out;
}

}  // namespace
}  // namespace torvane
