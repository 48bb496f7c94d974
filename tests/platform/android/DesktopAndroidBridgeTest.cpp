/*
 * Drives the desktop replacement for the Android libraries through CallStatic, as callers on the
 * device would, and then reads back the files it wrote. Each test has its own temporary folder,
 * which also holds the preference file, so counters and settings start fresh. Output may still be
 * waiting in memory, so the tests call Flush before they open a file. A second run of the game is
 * played by a second bridge on the same folder, made after the first one is gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/TempFolder.h"

namespace torvane::platform::android {
namespace {

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream stream(file);
    // Parsing throws on a broken line, so a text whose line break was written unescaped fails the
    // test here.
    for (std::string line; std::getline(stream, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream stream(file);
    return nlohmann::json::parse(stream);
}

// Gives the raw text, so a search covers keys and values wherever they stand in the file.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

class DesktopAndroidBridgeTest : public ::testing::Test {
protected:
    // Without this the bridge's stored facts would go to the store shared by the process and leak
    // between tests.
    void SetUp() override { engine::PreferenceStore::UseFile(folder.Path() / "prefs.json"); }
    // Runs before the folder member is destroyed, so the store lets go of its file first.
    void TearDown() override { engine::PreferenceStore::Reset(); }

    testing::TempFolder folder;
};

TEST_F(DesktopAndroidBridgeTest, WritesEachAnalyticsEventAsOneLineWithItsHeaders) {
    DesktopAndroidBridge bridge(folder.Path());
    bridge.CallStatic(AndroidClasses::Analytics, "Init", {CurrentActivity{}, std::string("key"), false});
    bridge.CallStatic(AndroidClasses::Analytics, "LogEvent", {std::string("Client_FirstConnect"), HashMap{}, true});
    // The header is added between the two events. It applies from then on: the first event has
    // none and the second carries it.
    bridge.CallStatic(AndroidClasses::Analytics, "AddHeaderModifier", {std::string("OxbelPlayerId"), std::string("p-1")});
    bridge.CallStatic(AndroidClasses::Analytics, "LogEvent", {std::string("State_Changed"), HashMap{{"state", "Home"}}, false});
    bridge.Flush();

    const auto lines = ReadLines(bridge.AnalyticsFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "Client_FirstConnect");
    EXPECT_EQ(lines[0]["oneTime"], true);
    EXPECT_TRUE(lines[0]["headers"].empty());
    EXPECT_EQ(lines[1]["event"], "State_Changed");
    EXPECT_EQ(lines[1]["headers"], nlohmann::json::parse(R"({"OxbelPlayerId":"p-1"})"));
    EXPECT_EQ(lines[1]["parameters"], nlohmann::json::parse(R"({"state":"Home"})"));
    // The form yyyy-MM-ddTHH:mm:ssZ has 20 characters: 14 digits, two hyphens, two colons, T and
    // Z.
    EXPECT_EQ(lines[1]["time"].get<std::string>().size(), 20u);
}

// A burst of events is written in batches; every line is still the exact JSON of its event, in
// the order sent, whatever its texts hold.
TEST_F(DesktopAndroidBridgeTest, ABurstOfEventsKeepsItsOrderAndEveryTextExact) {
    // The texts cover what a JSON writer has to treat specially: quotes and backslashes, control
    // characters, two-byte and four-byte UTF-8, and a byte sequence that is not valid UTF-8.
    const std::vector<std::string> texts = {
        "plain", "a \"quote\" and a \\", "tab\tnew\nline\x01", "caf\xc3\xa9 \xf0\x9f\x8f\x81", "broken \xc3(", ""};
    DesktopAndroidBridge bridge(folder.Path());
    bridge.CallStatic(AndroidClasses::Analytics, "Init", {CurrentActivity{}, std::string("key"), false});
    bridge.CallStatic(AndroidClasses::Analytics, "AddHeaderModifier", {std::string("Odd \"header\""), texts[2]});
    constexpr int kEvents = 500;
    for (int i = 0; i < kEvents; ++i) {
        const std::string& text = texts[static_cast<std::size_t>(i) % texts.size()];
        // Each text is used as event name, parameter key and parameter value. Event 7 takes text 7
        // % 6 = 1, the one with the quotes, and its name begins with 7.
        bridge.CallStatic(AndroidClasses::Analytics, "LogEvent",
                          {std::to_string(i) + text, HashMap{{"n", std::to_string(i)}, {text, text}, {"z", "last"}}, false});
    }
    bridge.Flush();

    std::ifstream stream(bridge.AnalyticsFile());
    int index = 0;
    for (std::string line; std::getline(stream, line); ++index) {
        const auto parsed = nlohmann::json::parse(line);
        // The running number ties each line to the event sent at that position, so a swapped or
        // lost line fails at the first difference.
        ASSERT_EQ(parsed["parameters"]["n"], std::to_string(index));
        // Dumping the parsed line again must give the same bytes. That fixes the format: no
        // spaces, keys in the sorted order of the JSON library, and non-ASCII text left unescaped.
        EXPECT_EQ(line, parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) << "line " << index;
        // The accented text also holds the byte C3, but followed by A9. Searching for C3 with a
        // bracket after it therefore finds just the broken text.
        const std::string& text = texts[static_cast<std::size_t>(index) % texts.size()];
        // Invalid UTF-8 comes out replaced; every other text as it went in.
        if (text.find("\xc3(") == std::string::npos) {
            EXPECT_EQ(parsed["parameters"][text], text) << "line " << index;
        }
    }
    // Catches events lost at the end, which the loop over existing lines cannot notice.
    EXPECT_EQ(index, kEvents);
}

// The library, not the game, keeps only the first of an event sent as one-time, on this
// install: also in a later run.
TEST_F(DesktopAndroidBridgeTest, KeepsAOneTimeEventTheFirstTimeOnlyAcrossRuns) {
    const auto send = [](DesktopAndroidBridge& bridge, const char* event, bool oneTime) {
        bridge.CallStatic(AndroidClasses::Analytics, "LogEvent", {std::string(event), HashMap{}, oneTime});
    };
    {
        // The block ends the first run: the bridge is destroyed before another one opens the same
        // folder.
        DesktopAndroidBridge bridge(folder.Path());
        bridge.CallStatic(AndroidClasses::Analytics, "Init", {});
        send(bridge, "Client_FirstConnect", true);
        send(bridge, "Client_Connect", false);
        // The repeat of the one-time event is dropped, while both ordinary Client_Connect events
        // are kept.
        send(bridge, "Client_FirstConnect", true);
        send(bridge, "Client_Connect", false);
        bridge.Flush();
    }
    DesktopAndroidBridge again(folder.Path());
    again.CallStatic(AndroidClasses::Analytics, "Init", {});
    // Dropped too, although this bridge has not sent it before: the record of sent one-time events
    // outlives the bridge. Tutorial_Start is new and gets through.
    send(again, "Client_FirstConnect", true);
    send(again, "Tutorial_Start", true);
    again.Flush();
    std::vector<std::string> events;
    for (const auto& line : ReadLines(again.AnalyticsFile())) events.push_back(line["event"]);
    // Three lines from the first run and one from the second: a new run adds to the file and does
    // not start it over.
    EXPECT_EQ(events, (std::vector<std::string>{"Client_FirstConnect", "Client_Connect", "Client_Connect", "Tutorial_Start"}));
}

TEST_F(DesktopAndroidBridgeTest, KeepsTheInstallFactsAcrossRunsInInvariantText) {
    std::string firstId;
    {
        DesktopAndroidBridge bridge(folder.Path());
        bridge.CallStatic(AndroidClasses::Analytics, "Init", {});
        firstId = AndroidBridge::AsString(bridge.CallStatic(AndroidClasses::Analytics, "GetFirstInstallId", {}));
        EXPECT_TRUE(AndroidBridge::AsBool(bridge.CallStatic(AndroidClasses::Analytics, "IsFirstRun", {})));
        // Init counts the session, so the first run reports 1 and the bridge made below reports 2.
        EXPECT_EQ(AndroidBridge::AsInt(bridge.CallStatic(AndroidClasses::Analytics, "GetSessionCount", {})), 1);
        const auto date = AndroidBridge::AsString(bridge.CallStatic(AndroidClasses::Analytics, "GetActivationDate", {}));
        // yyyy-MM-ddTHH:mm:ssZ, the same under every language.
        ASSERT_EQ(date.size(), 20u);
        EXPECT_EQ(date[4], '-');
        EXPECT_EQ(date[10], 'T');
        EXPECT_EQ(date.back(), 'Z');
    }
    DesktopAndroidBridge again(folder.Path());
    again.CallStatic(AndroidClasses::Analytics, "Init", {});
    // The id is created once and then read back, so it has to survive the end of the first bridge.
    EXPECT_EQ(AndroidBridge::AsString(again.CallStatic(AndroidClasses::Analytics, "GetFirstInstallId", {})), firstId);
    EXPECT_FALSE(AndroidBridge::AsBool(again.CallStatic(AndroidClasses::Analytics, "IsFirstRun", {})));
    EXPECT_EQ(AndroidBridge::AsInt(again.CallStatic(AndroidClasses::Analytics, "GetSessionCount", {})), 2);
    // A UUID in text form: 32 hex digits and four hyphens.
    EXPECT_EQ(firstId.size(), 36u);
}

TEST_F(DesktopAndroidBridgeTest, ShowsNotificationsAtTheirTimeUnlessClearedFirst) {
    DesktopAndroidBridge bridge(folder.Path());
    // Both credentials contain the word that the last check of this test searches for.
    bridge.CallStatic(AndroidClasses::Notifications, "Init",
                      {CurrentActivity{}, std::string("project-secret"), std::string("app-secret"), false});
    // With a delay of 0 the notification is due at once, so the flush finds it delivered.
    bridge.CallStatic(AndroidClasses::Notifications, "DisplayLater",
                      {std::string("chest_free_to_open"), std::string("Ready"), std::string("Open it"), std::int32_t{0}});
    // 86400 seconds are one day, so this one is still waiting when the file is read.
    bridge.CallStatic(AndroidClasses::Notifications, "DisplayLater",
                      {std::string("retention1"), std::string("Back?"), std::string("Play"), std::int32_t{86400}});
    bridge.Flush();

    auto store = ReadJson(bridge.NotificationsFile());
    ASSERT_EQ(store["delivered"].size(), 1u);
    EXPECT_EQ(store["delivered"][0]["tag"], "chest_free_to_open");
    ASSERT_EQ(store["scheduled"].size(), 1u);
    EXPECT_EQ(store["scheduled"][0]["tag"], "retention1");
    EXPECT_EQ(store["scheduled"][0]["title"], "Back?");

    // Takes back the notification that is still waiting. The single scheduled entry expected below
    // shows that retention1 is gone.
    bridge.CallStatic(AndroidClasses::Notifications, "Clear", {});
    // This call takes one JSON text in place of separate arguments. Its description field is
    // stored as message, and 600 seconds keep it scheduled during the test.
    bridge.CallStatic(AndroidClasses::Notifications, "DisplayLaterWithCustomNotification",
                      {std::string(R"({"tag":"chest_ready","title":"T","description":"D","delayInSeconds":600})")});
    bridge.Flush();
    store = ReadJson(bridge.NotificationsFile());
    ASSERT_EQ(store["scheduled"].size(), 1u);
    EXPECT_EQ(store["scheduled"][0]["tag"], "chest_ready");
    EXPECT_EQ(store["scheduled"][0]["message"], "D");
    // The push credentials handed at start are never written.
    EXPECT_EQ(ReadText(bridge.NotificationsFile()).find("secret"), std::string::npos);
}

TEST_F(DesktopAndroidBridgeTest, AnswersConsentFromItsSetting) {
    DesktopAndroidBridge bridge(folder.Path());
    struct Case {
        const char* setting;
        std::int32_t status;
    };
    for (const Case c : {Case{"granted", 2}, Case{"refused", 3}, Case{"not-applicable", 1}, Case{"unknown", 0}}) {
        // The setting changes under a living bridge, so the bridge must read it for each question
        // and not keep the first answer.
        engine::PreferenceStore::SetString(DesktopAndroidBridge::ConsentSettingKey, c.setting);
        EXPECT_EQ(AndroidBridge::AsInt(bridge.CallStatic(AndroidClasses::Consent, "getCurrentConsentStatus", {})), c.status) << c.setting;
        // Asking is due just for status 0. A refusal is an answer too and must not bring the
        // question back.
        EXPECT_EQ(AndroidBridge::AsBool(bridge.CallStatic(AndroidClasses::Consent, "shouldAskForConsent", {})), c.status == 0) << c.setting;
    }
    // The loop left the setting at unknown, so the 2 below comes from this call.
    bridge.CallStatic(AndroidClasses::Consent, "grantConsent", {});
    EXPECT_EQ(AndroidBridge::AsInt(bridge.CallStatic(AndroidClasses::Consent, "getCurrentConsentStatus", {})), 2);
}

TEST_F(DesktopAndroidBridgeTest, KeepsTheLatestBreadcrumbsInTheCrashReport) {
    DesktopAndroidBridge bridge(folder.Path());
    bridge.CallStatic(AndroidClasses::CrashReports, "SetCollectionEnabled", {true});
    bridge.CallStatic(AndroidClasses::CrashReports, "SetUserId", {std::string("p-7")});
    bridge.CallStatic(AndroidClasses::CrashReports, "SetCustomKey", {std::string("PublicId"), std::string("p-7")});
    // Five more than the report holds. The entries 0 to 4 are pushed out, the first one left is 5,
    // and the last is total - 1.
    const int total = static_cast<int>(DesktopAndroidBridge::MaxBreadcrumbs) + 5;
    for (int i = 0; i < total; ++i) bridge.CallStatic(AndroidClasses::CrashReports, "Log", {std::to_string(i)});
    bridge.Flush();

    const auto report = ReadJson(bridge.CrashReportFile());
    EXPECT_EQ(report["userId"], "p-7");
    EXPECT_EQ(report["keys"]["PublicId"], "p-7");
    ASSERT_EQ(report["breadcrumbs"].size(), DesktopAndroidBridge::MaxBreadcrumbs);
    EXPECT_EQ(report["breadcrumbs"].front(), "5");
    EXPECT_EQ(report["breadcrumbs"].back(), std::to_string(total - 1));
}

}  // namespace
}  // namespace torvane::platform::android
