/*
 * Runs two complete races through the command's own entry point, with a preferences file written
 * beforehand standing for the device. The versus run's JSON report is read back, and the
 * difference between its profile before and after has to equal the rewards in the same report. The
 * device's file is then opened again to see that the race neither replaced it nor wrote to it. A
 * tutorial race ends the test, checking the same change in the text report.
 */
#include "cli/HeadlessProfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/HeadlessRace.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane {
namespace {

using platform::engine::PreferenceStore;

// The race changes a real profile, and the report shows what it changed; the device's own
// preferences stay as they were.
TEST(HeadlessProfileTest, AVersusRaceShowsTheProfileItChangedAndLeavesTheDevicePreferences) {
    // The process id in the name keeps test processes running at the same time off each other's
    // file.
    const auto device = std::filesystem::temp_directory_path() / ("torvane-headless-profile-device-" + std::to_string(::getpid()));
    std::filesystem::remove(device);
    PreferenceStore::UseFile(device);
    PreferenceStore::SetInt("totalRacesKey", 41);
    ASSERT_TRUE(PreferenceStore::Save());

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(HeadlessRace::Main({"--headless", "--race", "versus", "--laps", "1", "--seed", "3", "--json"}, out, err), 0) << err.str();
    const auto document = nlohmann::json::parse(out.str());
    const auto& rewards = document["rewards"];
    const auto& before = document["profile"]["before"];
    const auto& after = document["profile"]["after"];
    // The versus race starts from a profile with one race behind it, while the tutorial race below
    // starts from none.
    EXPECT_EQ(before["raceCount"], 1);
    EXPECT_EQ(after["raceCount"], 2);
    EXPECT_EQ(after["softCurrency"].get<int>() - before["softCurrency"].get<int>(), rewards["softCurrency"].get<int>());
    EXPECT_EQ(after["trophies"].get<int>() - before["trophies"].get<int>(), rewards["trophies"].get<int>());
    EXPECT_EQ(after["dailyChestPoints"].get<int>() - before["dailyChestPoints"].get<int>(), rewards["dailyChestPoints"].get<int>());
    // A null chest in the rewards means none was won, so the list keeps its length; otherwise it
    // grows by exactly one.
    EXPECT_EQ(after["chests"].size(), before["chests"].size() + (rewards["chest"].is_null() ? 0u : 1u));

    EXPECT_EQ(PreferenceStore::File(), device);
    PreferenceStore::UseFile(device);
    EXPECT_EQ(PreferenceStore::GetInt("totalRacesKey"), 41);
    EXPECT_FALSE(PreferenceStore::HasKey("tutorialProfileKey"));

    std::ostringstream text;
    ASSERT_EQ(HeadlessRace::Main({"--headless", "--race", "tutorial2"}, text, err), 0) << err.str();
    // The coins after the arrow are left out, so a change to the reward amounts does not break
    // this check.
    EXPECT_NE(text.str().find("Profile: races 0 -> 1, soft currency 0 -> "), std::string::npos) << text.str();
    PreferenceStore::Reset();
    std::filesystem::remove(device);
}

}  // namespace
}  // namespace torvane
