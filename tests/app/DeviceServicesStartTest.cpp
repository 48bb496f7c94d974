/*
 * Logs a client in to the home screen with a stored consent answer, then judges the device
 * services by the files the desktop bridge keeps in the test's home folder. The bridge is
 * installed before the client starts, and the earlier one is put back at the end. LogInToHome
 * flushes the bridge before it returns, so the tests read the files only after that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/LoginFixture.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane::app {
namespace {

using platform::android::DesktopAndroidBridge;

// The windowed client's device services as a user's device keeps them: the desktop library's
// files in the user's folder.
class DeviceServicesStart : public testing::Login {
protected:
    void SetUp() override {
        Login::SetUp();
        bridge = std::make_shared<DesktopAndroidBridge>(home.Path());
        previous = platform::android::AndroidBridge::Install(bridge);
    }
    void TearDown() override {
        // The base teardown runs while this bridge is still installed; only then is the bridge
        // flushed and the earlier one put back.
        Login::TearDown();
        bridge->Flush();
        platform::android::AndroidBridge::Install(previous);
    }
    void LogInToHome(const std::string& consent) {
        // Stored before the client starts, so that the whole login runs under this answer.
        platform::engine::PreferenceStore::SetString(DesktopAndroidBridge::ConsentSettingKey, consent);
        StartServer();
        StartApp(Options());
        ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
        bridge->Flush();
    }
    // Each line of the file is one JSON object with an "event" field. A missing file gives an
    // empty list, because the first getline fails at once.
    std::vector<std::string> EventIds() const {
        std::vector<std::string> ids;
        std::ifstream file(bridge->AnalyticsFile());
        for (std::string line; std::getline(file, line);) ids.push_back(nlohmann::json::parse(line)["event"]);
        return ids;
    }
    bool Sent(const std::string& event) const {
        const auto ids = EventIds();
        return std::find(ids.begin(), ids.end(), event) != ids.end();
    }

    std::shared_ptr<DesktopAndroidBridge> bridge;
    std::shared_ptr<platform::android::IAndroidBridge> previous;
};

TEST_F(DeviceServicesStart, TheLoginsAnalyticsLeaveTheDeviceAndAttributionStarts) {
    LogInToHome("granted");
    for (const char* event : {"Start_Connection", "Client_FirstConnect", "Client_Connect", "Authenticate"}) {
        EXPECT_TRUE(Sent(event)) << event << " is missing";
    }
    std::ifstream attribution(bridge->AttributionFile());
    std::string first;
    ASSERT_TRUE(std::getline(attribution, first)) << "attribution never started";
    EXPECT_EQ(nlohmann::json::parse(first)["call"], "Start");
}

TEST_F(DeviceServicesStart, ARefusedConsentKeepsEverythingOnTheDevice) {
    LogInToHome("refused");
    EXPECT_FALSE(std::filesystem::exists(bridge->CrashReportFile())) << "a crash report was kept";
    EXPECT_TRUE(EventIds().empty());
    EXPECT_FALSE(std::filesystem::exists(bridge->AttributionFile()));
}

}  // namespace
}  // namespace torvane::app
