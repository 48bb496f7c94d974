/*
 * Runs one versus race with a desktop bridge installed on a temporary folder, then reads the
 * analytics file that the bridge wrote there. The events have to come in a fixed order, and their
 * parameters are compared with the JSON report of the same race, so the two accounts of it cannot
 * drift apart. The bridge and the preferences are global state: they are put in place before the
 * race and restored straight after it, ahead of the first assertion.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/HeadlessRace.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

TEST(HeadlessRaceAnalytics, AVersusRaceLeavesItsStartFinishAndRewardsInTheAnalyticsFile) {
    testing::TempFolder folder;
    platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
    auto bridge = std::make_shared<platform::android::DesktopAndroidBridge>(folder.Path());
    // Install hands back the bridge it replaces, which is kept here to be put back after the race.
    auto previous = platform::android::AndroidBridge::Install(bridge);
    std::ostringstream out;
    std::ostringstream err;
    const int code = HeadlessRace::Main({"--headless", "--race", "versus", "--laps", "1", "--seed", "3", "--json"}, out, err);
    // The restoring comes before the first ASSERT, because a failed ASSERT leaves the test at once
    // and later tests in this process would inherit the temporary bridge.
    platform::android::AndroidBridge::Install(previous);
    platform::engine::PreferenceStore::Reset();
    ASSERT_EQ(code, 0) << err.str();

    // The device's files are written on a thread of their own.
    bridge->Flush();
    std::vector<nlohmann::json> events;
    std::ifstream file(bridge->AnalyticsFile());
    // The file holds one JSON document per line, in the order the events were logged.
    for (std::string line; std::getline(file, line);) events.push_back(nlohmann::json::parse(line));
    std::vector<std::string> ids;
    for (const auto& event : events) ids.push_back(event["event"]);
    // The chest is won as the race ends; the coins are paid as the home screen applies the rewards.
    ASSERT_EQ(ids, (std::vector<std::string>{"AppUpdate", "Match_Start", "ChestReceived", "Match_Finish", "SoftCurrencyVar"}));

    // The fixed indices below are valid only because the assertion above has pinned both the
    // number and the order of the events.
    const auto& start = events[1]["parameters"];
    EXPECT_EQ(start["gameMode"], "Versus");
    EXPECT_EQ(start["carLevel"], "1");
    EXPECT_FALSE(start["carName"].get<std::string>().empty());
    EXPECT_EQ(start["SteeringSystemLevel"], "1");

    const auto report = nlohmann::json::parse(out.str());
    const auto& finish = events[3]["parameters"];
    EXPECT_EQ(finish["raceCount"], start["raceCount"]);
    // Eight cars, each with its name, counts, placement, drift time and its one lap.
    for (int car = 0; car < 8; ++car) {
        // The keys start with the car's index, so car 0 has "0_Name" and car 7 has "7_Lap_1_Time".
        const std::string prefix = std::to_string(car);
        for (const char* key : {"_PublicId", "_Name", "_StaticCollisions", "_DynamicCollisions", "_FinalPlacement", "_DriftTime",
                                "_Lap_1_Position", "_Lap_1_Time"}) {
            EXPECT_TRUE(finish.contains(prefix + key)) << prefix + key;
        }
    }
    EXPECT_EQ(finish["localPlayer_PublicId"], finish["0_PublicId"]);
    // Places count from 1, so 0 remains only if no row is the player's, and the comparison below
    // then fails.
    int place = 0;
    for (const auto& row : report["table"]) {
        if (row["player"].get<bool>()) place = row["place"].get<int>();
    }
    EXPECT_EQ(finish["localPlayer_FinalPlacement"], std::to_string(place));

    const auto& coins = events[4]["parameters"];
    // Event parameters are strings while the report has numbers, hence the conversion before
    // comparing.
    EXPECT_EQ(coins["Delta"], std::to_string(report["rewards"]["softCurrency"].get<int>()));
    EXPECT_EQ(coins["BalanceAfter"], std::to_string(report["profile"]["after"]["softCurrency"].get<int>()));
}

}  // namespace
}  // namespace torvane
