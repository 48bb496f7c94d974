/*
 * Drives the analytics loggers directly, without the module that owns them in play. A test sets
 * the answers on the fixture's recording bridge, runs a logger, and compares the recorded calls
 * with the expected order and arguments. The console binding keeps its event and its first install
 * id in static state, so the test that uses them clears both as it goes. The last test compares
 * finished text and needs no logger instance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/android/AndroidBridge.h"
#include "services/ConsoleAnalyticsLogger.h"
#include "services/CrashReportAnalyticsLogger.h"
#include "services/ServicesFixture.h"
#include "services/SkerrinAnalyticsLogger.h"
#include "services/SkerrinAndroidLogger.h"
#include "services/SkerrinConsoleLogger.h"

namespace Oxbel::Modules::AnalyticsModule {
namespace {

using torvane::platform::android::AndroidArguments;
using torvane::platform::android::CurrentActivity;
using torvane::platform::android::HashMap;
namespace Classes = torvane::platform::android::AndroidClasses;

using AnalyticsLoggersTest = torvane::testing::ServicesFixture;

TEST_F(AnalyticsLoggersTest, NativeLoggerSkipsEverythingUntilInitialisedThenCallsTheLibraryInOrder) {
    // The answers are in place before the logger exists, so the zero and the empty id read below
    // come from the logger not being initialised, not from a bridge with nothing to say.
    Bridge().Answer(Classes::Analytics, "GetSessionCount", std::int32_t{4});
    Bridge().Answer(Classes::Analytics, "GetFirstInstallAppVersion", std::int32_t{31});
    SkerrinAnalyticsLogger logger;
    logger.LogEvent("Early", {}, false);
    logger.SetHeaderModifier("OxbelPlayerId", "p");
    EXPECT_EQ(logger.NumSessions(), 0);
    EXPECT_EQ(logger.FirstInstallId(), "");
    EXPECT_TRUE(Bridge().Calls().empty());

    logger.Initialize("api-key", true);
    logger.LogEvent("AppUpdate", {{"OldVersion", ""}}, true);
    logger.SetHeaderModifier("OxbelPlayerId", "p");
    EXPECT_EQ(logger.NumSessions(), 4);
    // The library answers the number 31 and the logger hands it on as text.
    EXPECT_EQ(logger.FirstInstallAppVersion(), "31");

    const auto calls = Bridge().CallsTo(Classes::Analytics);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].method, "Init");
    EXPECT_EQ(calls[0].arguments, (AndroidArguments{CurrentActivity{}, std::string("api-key"), true}));
    // An empty parameter never reaches the library.
    EXPECT_EQ(calls[1].arguments, (AndroidArguments{std::string("AppUpdate"), HashMap{}, true}));
    EXPECT_EQ(calls[2].method, "AddHeaderModifier");
    EXPECT_EQ(calls[3].method, "GetSessionCount");
    EXPECT_EQ(calls[4].method, "GetFirstInstallAppVersion");
}

TEST_F(AnalyticsLoggersTest, AFailingLibraryStartLeavesTheLoggerUninitialised) {
    // The failed Init is still recorded, so the method list at the end holds that one name, and a
    // LogEvent after it would show that the event was not dropped.
    Bridge().Fail(Classes::Analytics, "Init");
    SkerrinAnalyticsLogger logger;
    EXPECT_THROW(logger.Initialize("k", false), std::runtime_error);
    logger.LogEvent("Dropped", {}, false);
    EXPECT_FALSE(logger.Initialized());
    EXPECT_EQ(Bridge().Methods(Classes::Analytics), (std::vector<std::string>{"Init"}));
}

TEST_F(AnalyticsLoggersTest, ConsoleBindingKeepsItsFirstInstallIdUntilCleared) {
    SkerrinConsoleLogger binding;
    std::vector<std::string> received;
    // The event is static and the handler refers to a local vector, so the subscription must be
    // gone before the test returns. CleanupEvents does that, which is also why "B" is not
    // received.
    SkerrinConsoleLogger::ReceivedEvent().Subscribe([&](const std::string& id, const StringMap&, bool) { received.push_back(id); });
    binding.LogEvent("A", {}, false);
    SkerrinConsoleLogger::CleanupEvents();
    binding.LogEvent("B", {}, false);
    EXPECT_EQ(received, std::vector<std::string>{"A"});

    const std::string first = binding.FirstInstallId();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(binding.FirstInstallId(), first);
    SkerrinConsoleLogger::ClearFiu();
    EXPECT_NE(binding.FirstInstallId(), first);
}

TEST_F(AnalyticsLoggersTest, BreadcrumbsAndConsoleLinesListEveryParameter) {
    const StringMap two{{"ChestId", "c-1"}, {"ChestType", "Free"}};
    EXPECT_EQ(torvane::CrashReportAnalyticsLogger::Breadcrumb("Open_Chest", two, false),
              "Event: Open_Chest - Timed: False\nParams:\nChestId: c-1\nChestType: Free\n");
    EXPECT_EQ(torvane::CrashReportAnalyticsLogger::Breadcrumb("Client_FirstConnect", {}, true),
              "Event: Client_FirstConnect - Timed: True\nParams:\n");
    // Unlike the breadcrumb, which ends each parameter with a line break, the console line puts
    // breaks between parameters and none after the last.
    EXPECT_EQ(ConsoleAnalyticsLogger::Line("Open_Chest", two, true),
              "LogEvent eventId:Open_Chest oneTime:True\nparameters: ChestId: c-1\nChestType: Free");
}

}  // namespace
}  // namespace Oxbel::Modules::AnalyticsModule
