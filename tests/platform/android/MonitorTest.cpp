/*
 * Checks how monitoring events are named, filled and delivered, and how two helpers clean up maps
 * and locale names. An event goes to the sink if one is set, otherwise through the installed
 * Android bridge to the monitoring library. Sink and bridge are shared by the process, so each
 * test puts the former ones back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/android/DeviceInfoRetriever.h"
#include "platform/android/Monitor.h"
#include "platform/android/RecordingAndroidBridge.h"
#include "support/TempFolder.h"

namespace torvane::platform::android {
namespace {

TEST(Monitor, NamesEventsAfterTheModuleAndOverlaysDefaults) {
    auto sink = std::make_shared<RecordingMonitorSink>();
    auto previous = Monitor::SetSink(sink);
    const Monitor monitor("RemoteConfig", {{"app", "torvane"}, {"mode", "default"}});
    // The given mode replaces the default for this event, app comes from the defaults, and the
    // parameter with no text is left out.
    monitor.LogEvent("download", {{"mode", "given"}, {"size", "12"}, {"empty", ""}});
    // Without parameters the defaults apply again, which shows that the event before did not
    // change them.
    monitor.LogEvent("failToDeserializeResponse");
    // Restored before the checks, because a failing ASSERT leaves the test at once and would keep
    // this sink for later tests.
    Monitor::SetSink(previous);

    const auto events = sink->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (MonitorEvent{"RemoteConfig.download", {{"app", "torvane"}, {"mode", "given"}, {"size", "12"}}}));
    EXPECT_EQ(events[1], (MonitorEvent{"RemoteConfig.failToDeserializeResponse", {{"app", "torvane"}, {"mode", "default"}}}));
}

TEST(Monitor, WritesOneJsonLinePerEventThroughTheDesktopLibrary) {
    testing::TempFolder folder;
    auto bridge = std::make_shared<DesktopAndroidBridge>(folder.Path());
    auto previousBridge = AndroidBridge::Install(bridge);
    // No sink, so the events take the way through the bridge installed above.
    auto previous = Monitor::SetSink(nullptr);
    const Monitor monitor("SecureNetworking");
    monitor.LogEvent("request", {{"method", "GET"}, {"statusCode", "200"}});
    monitor.LogEvent("noServerCertificates");
    Monitor::SetSink(previous);
    AndroidBridge::Install(previousBridge);
    // Writes out what is still waiting, before the file is read.
    bridge->Flush();

    std::ifstream file(folder.Path() / "Monitoring" / "events.jsonl");
    std::string first, second, rest;
    ASSERT_TRUE(std::getline(file, first));
    ASSERT_TRUE(std::getline(file, second));
    // A third read must fail: two events give exactly two lines.
    EXPECT_FALSE(std::getline(file, rest));
    EXPECT_EQ(nlohmann::json::parse(first),
              nlohmann::json::parse(R"({"name":"SecureNetworking.request","parameters":{"method":"GET","statusCode":"200"}})"));
    EXPECT_EQ(nlohmann::json::parse(second), nlohmann::json::parse(R"({"name":"SecureNetworking.noServerCertificates","parameters":{}})"));
}

TEST(Monitor, StartsTheLibraryOnceBeforeTheFirstSend) {
    testing::ScopedRecordingBridge bridge;
    auto previous = Monitor::SetSink(nullptr);
    const Monitor monitor("Analytics");
    monitor.LogEvent("faildToInstantiate", {{"logger", "Missing"}});
    monitor.LogEvent("faildToInstantiate", {{"logger", "Other"}});
    Monitor::SetSink(previous);

    const auto calls = bridge->CallsTo(AndroidClasses::Monitoring);
    // One Init and two sends. The test before has used the library as well, so the start counts
    // per bridge or sink and not per process.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "Init");
    EXPECT_EQ(calls[0].arguments, (AndroidArguments{CurrentActivity{}}));
    EXPECT_EQ(calls[1].method, "send");
    EXPECT_EQ(calls[1].arguments, (AndroidArguments{std::string("Analytics.faildToInstantiate"), HashMap{{"logger", "Missing"}}}));
    EXPECT_EQ(calls[2].arguments, (AndroidArguments{std::string("Analytics.faildToInstantiate"), HashMap{{"logger", "Other"}}}));
}

TEST(AndroidUtils, LeavesOutEmptyKeysAndValues) {
    // Of the three entries just a survives: the first has no key and b has no value.
    const std::map<std::string, std::string> dictionary{{"", "x"}, {"a", "1"}, {"b", ""}};
    EXPECT_EQ(AndroidUtils::HashMapFromDictionary(&dictionary), (HashMap{{"a", "1"}}));
    EXPECT_TRUE(AndroidUtils::HashMapFromDictionary(nullptr).empty());
}

TEST(DeviceInfoRetriever, SplitsLocaleNamesIntoLanguageAndRegion) {
    struct Case {
        const char* name;
        const char* language;
        const char* region;
    };
    // Encoding and modifier are cut off and letter case is normalized, so ZH_tw gives zh and TW.
    // C, POSIX and a name with path characters give neither code, and a language alone leaves the
    // region empty.
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt", "BR"}, {"en_US", "en", "US"}, {"de_DE@euro", "de", "DE"}, {"fr", "fr", ""},
        {"ja.UTF-8", "ja", ""},      {"C.UTF-8", "", ""},   {"POSIX", "", ""},          {"", "", ""},
        {"ZH_tw", "zh", "TW"},       {"../x_Y", "", ""},
    };
    for (const auto& c : cases) {
        const auto codes = DeviceInfoRetriever::ParseLocale(c.name);
        EXPECT_EQ(codes.language, c.language) << c.name;
        EXPECT_EQ(codes.region, c.region) << c.name;
    }
}

}  // namespace
}  // namespace torvane::platform::android
