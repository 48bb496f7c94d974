/*
 * Tests the analytics module from its static entry point down to the calls that reach the SDK. An
 * event goes to Analytics, which passes it to its loggers; the native one turns it into a bridge
 * call, and the test loggers below store it or throw. Module, bridge and preferences are shared
 * state, so a test that runs several cases resets them between cases. Some work waits for the main
 * loop: the update event is seen after a frame has run, not straight after Initialize.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/identity/BuildInfo.h"
#include "foundation/identity/PlayerProfile.h"
#include "foundation/time/AppDateTime.h"
#include "platform/android/AndroidBridge.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/PreferenceStore.h"
#include "services/Analytics.h"
#include "services/AnalyticsInternal.h"
#include "services/ConsoleAnalyticsLogger.h"
#include "services/CrashReportAnalyticsLogger.h"
#include "services/ServicesFixture.h"
#include "support/LogCapture.h"

namespace Oxbel::Modules {
namespace {

using AnalyticsModule::AnalyticsData;
using AnalyticsModule::StringMap;
using torvane::platform::android::AndroidArguments;
using torvane::platform::android::HashMap;
using torvane::platform::engine::PreferenceStore;
namespace Classes = torvane::platform::android::AndroidClasses;

// One event as a logger saw it. The defaulted comparison covers the three fields, so whole vectors
// of events can be compared in a single expectation, order included.
struct Received {
    std::string eventId;
    StringMap parameters;
    bool oneTime = false;
    bool operator==(const Received&) const = default;
};

// A logger that keeps what it is handed, in order, across every instance.
class RecordingLogger : public AnalyticsModule::IAnalyticsLogger {
public:
    // The vector is shared with the test, which can read it after the module has taken ownership
    // of the logger.
    explicit RecordingLogger(std::shared_ptr<std::vector<Received>> received) : _received(std::move(received)) {}
    void LogEvent(const std::string& eventId, const StringMap& parameters, bool timed) override {
        _received->push_back({eventId, parameters, timed});
    }

private:
    std::shared_ptr<std::vector<Received>> _received;
};

// Throws on each event, to show that one broken logger does not keep the event from those after
// it.
class FailingLogger : public AnalyticsModule::IAnalyticsLogger {
public:
    void LogEvent(const std::string&, const StringMap&, bool) override { throw std::runtime_error("sink down"); }
};

class AnalyticsModuleTest : public torvane::testing::ServicesFixture {
protected:
    // The events that reached the SDK, in order.
    std::vector<Received> SdkEvents() {
        // The SDK class also receives Init and header calls, so these are filtered out by method
        // name. The arguments are read as id, parameters and flag; std::get throws if one has
        // another type, which fails the test.
        std::vector<Received> events;
        for (const auto& call : Bridge().CallsTo(Classes::Analytics)) {
            if (call.method != "LogEvent") continue;
            events.push_back(
                {std::get<std::string>(call.arguments[0]), std::get<HashMap>(call.arguments[1]), std::get<bool>(call.arguments[2])});
        }
        return events;
    }
};

TEST_F(AnalyticsModuleTest, BuildsOneLoggerPerTypeAfterTheNativeOneAndReportsFailedCreations) {
    // Static, so the factory below can count without capturing a local that would be gone if the
    // registered factory were called after this test.
    static int created = 0;
    AnalyticsInternal::RegisterLoggerType(
        "Game.Throwing", []() -> std::shared_ptr<AnalyticsModule::IAnalyticsLogger> { throw std::runtime_error("cannot create"); });
    AnalyticsInternal::RegisterLoggerType("Game.Counted", [] {
        ++created;
        return std::make_shared<FailingLogger>();
    });
    // Eight entries become four loggers. The short and the full console name give one logger, the
    // two unknown names give none, the native logger is already there, and the throwing factory
    // yields nothing. What remains is native, console, crash report and Game.Counted, in that
    // order.
    const std::vector<AnalyticsData::AnalyticsLogger> settings = {
        {"ConsoleAnalyticsLogger", true},
        {"Oxbel.Modules.AnalyticsModule.ConsoleAnalyticsLogger", true},
        {"NoSuchLogger", false},
        {"NoSuchLoggerEither", true},
        {"SkerrinAnalyticsLogger", true},
        {"Game.Throwing", true},
        {"CrashReportAnalyticsLogger", true},
        {"Game.Counted", true},
    };
    const AnalyticsInternal internal(settings);

    const auto& loggers = internal.Loggers();
    ASSERT_EQ(loggers.size(), 4u);
    EXPECT_NE(dynamic_cast<AnalyticsModule::ISkerrin*>(loggers[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<AnalyticsModule::ConsoleAnalyticsLogger*>(loggers[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<torvane::CrashReportAnalyticsLogger*>(loggers[2].get()), nullptr);
    EXPECT_EQ(created, 1);
    // Only the creation that failed is reported, once.
    const auto monitoring = Bridge().CallsTo(Classes::Monitoring);
    // The report is the second monitoring call, hence index 1 below. The unknown names are not
    // reported, or there would be more than two.
    ASSERT_EQ(monitoring.size(), 2u);
    EXPECT_EQ(monitoring[1].arguments,
              (AndroidArguments{std::string("Analytics.faildToInstantiate"), HashMap{{"logger", "Game.Throwing"}}}));
}

TEST_F(AnalyticsModuleTest, HandsEveryLoggerTheSameCopyWithoutNullsAndSurvivesAFailingOne) {
    torvane::testing::LogCapture log;
    Analytics::Initialize();
    // Both recording loggers write to this one vector, so a second delivery would show up as a
    // second entry.
    auto received = std::make_shared<std::vector<Received>>();
    Analytics::AddLogger(std::make_shared<FailingLogger>());
    Analytics::AddLogger(std::make_shared<RecordingLogger>(received));
    Analytics::AddLogger(std::make_shared<RecordingLogger>(received));

    const NullableStringMap parameters{{"AssistsBefore", std::nullopt}, {"AssistsAfter", "Track:1;"}, {"Empty", ""}};
    Analytics::SendEvent("Assists_Changed", &parameters, false);

    // The caller's map still has its three entries: the null one is left out of the copy, not
    // erased from the original.
    EXPECT_EQ(parameters.size(), 3u);
    const Received expected{"Assists_Changed", {{"AssistsAfter", "Track:1;"}, {"Empty", ""}}, false};
    // One entry, although two recording loggers were added: a second logger of the same type
    // brings no second delivery. The entry is there at all because the exception from the failing
    // logger, added earlier, did not stop the round.
    ASSERT_EQ(*received, std::vector<Received>{expected});
    // The SDK, first, gets no empty text.
    EXPECT_EQ(SdkEvents(), (std::vector<Received>{{"Assists_Changed", {{"AssistsAfter", "Track:1;"}}, false}}));
    EXPECT_TRUE(log.Contains("sink down"));
}

TEST_F(AnalyticsModuleTest, DropsEverythingBeforeInitialisationAndAfterRemovingAllLoggers) {
    Analytics::SendEvent("Match_Find", nullptr);
    Analytics::SetHeaderModifier("k", "v");
    EXPECT_FALSE(Analytics::Initialized());
    EXPECT_EQ(Analytics::SessionCount(), 0);
    EXPECT_TRUE(Bridge().CallsTo(Classes::Analytics).empty());

    Analytics::Initialize();
    // The repeated call must change nothing; the method list below holds a single Init.
    Analytics::Initialize();
    Analytics::SendEvent("Match_Find", nullptr);
    Analytics::Instance()->Internal()->RemoveAllLoggers();
    Analytics::SendEvent("Match_Found", nullptr);
    // No frame has run here, so no AppUpdate event is in the list. Match_Found is missing because
    // the loggers were removed before it was sent.
    EXPECT_EQ(Bridge().Methods(Classes::Analytics), (std::vector<std::string>{"Init", "LogEvent"}));
    EXPECT_EQ(SdkEvents().at(0).eventId, "Match_Find");
}

TEST_F(AnalyticsModuleTest, SendsAppUpdateOnlyWhenTheBuildNumberChanged) {
    const std::string build = Oxbel::BuildInfo::Instance().BuildNumber();
    struct Case {
        std::optional<std::string> stored;
        std::vector<Received> expected;
    };
    // An unchanged build sends nothing. A missing entry sends AppUpdate without parameters, and a
    // different stored build sends it with that build as OldVersion.
    const Case cases[] = {
        {build, {}},
        {std::nullopt, {{"AppUpdate", {}, false}}},
        {"0.0.1-old", {{"AppUpdate", {{"OldVersion", "0.0.1-old"}}, false}}},
    };
    for (const auto& c : cases) {
        // The module, the recorded calls and the preferences all outlive a single case, so each
        // case starts by clearing the three. Otherwise the build stored by the first case would
        // hide the missing entry in the second.
        torvane::platform::engine::World::Reset();
        Bridge().Clear();
        PreferenceStore::DeleteAll();
        if (c.stored) PreferenceStore::SetString(Analytics::keyInstallVersion, *c.stored);
        Analytics::Initialize();
        torvane::platform::engine::MainLoop::RunFrame(0.02);
        EXPECT_EQ(SdkEvents(), c.expected) << c.stored.value_or("(absent)");
        // The current build is stored in all three cases, so the next start with the same build
        // sends no update event.
        EXPECT_EQ(PreferenceStore::GetString(Analytics::keyInstallVersion), build);
    }
}

TEST_F(AnalyticsModuleTest, CarriesThePlayerIdHeaderFromTheFirstNonEmptyId) {
    Analytics::Initialize();
    torvane::platform::engine::MainLoop::RunFrame(0.02);
    // The LogEvent is the update event, sent because no build was stored. No header call has been
    // made, since there is no player id yet.
    EXPECT_EQ(Bridge().Methods(Classes::Analytics), (std::vector<std::string>{"Init", "LogEvent"}));

    // The header follows from setting the id itself; no further frame is run before the calls are
    // read.
    Oxbel::PlayerProfile::SetPlayerId("player-42");
    const auto calls = Bridge().CallsTo(Classes::Analytics);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].method, "AddHeaderModifier");
    EXPECT_EQ(calls[2].arguments, (AndroidArguments{std::string("OxbelPlayerId"), std::string("player-42")}));
}

TEST_F(AnalyticsModuleTest, SendsNothingWhileConsentIsRefused) {
    // Status 3 is a refusal. The library is still started, but the header, the update event and
    // the explicit event are all held back, leaving Init alone.
    Bridge().Answer(Classes::Consent, "getCurrentConsentStatus", std::int32_t{3});
    Analytics::Initialize();
    Oxbel::PlayerProfile::SetPlayerId("player-42");
    torvane::platform::engine::MainLoop::RunFrame(0.02);
    Analytics::SendEvent("Match_Find", nullptr);
    EXPECT_EQ(Bridge().Methods(Classes::Analytics), (std::vector<std::string>{"Init"}));
}

TEST_F(AnalyticsModuleTest, KeepsTheLastSessionInInvariantTextAndReadsOlderForms) {
    // The fraction of a second is there to be lost: the stored text stops at whole seconds, so the
    // time read back equals the civil time without its last field.
    const auto time = *torvane::DateTime::FromCivil({2026, 3, 4, 5, 6, 7, 1234567});
    Analytics::SetLastSession(time);
    EXPECT_EQ(PreferenceStore::GetString(Analytics::keyLastSessionTime), "2026-03-04T05:06:07Z");
    EXPECT_EQ(Analytics::LastSession(), *torvane::DateTime::FromCivil({2026, 3, 4, 5, 6, 7}));

    // The older form puts the month first, so 03/04 is the fourth of March and gives the same time
    // as above.
    PreferenceStore::SetString(Analytics::keyLastSessionTime, "03/04/2026 05:06:07");
    EXPECT_EQ(Analytics::LastSession(), *torvane::DateTime::FromCivil({2026, 3, 4, 5, 6, 7}));

    // Unreadable text counts as a session just now, not as a long absence.
    PreferenceStore::SetString(Analytics::keyLastSessionTime, "4.3.2026 05:06:07");
    // The stored text has day and month separated by dots, which is neither of the two forms read
    // above. The five seconds allow for the time between the two clock readings.
    EXPECT_LT(Oxbel::AppDateTime::UtcNow() - Analytics::LastSession(), torvane::TimeSpan::FromSeconds(5));
}

}  // namespace
}  // namespace Oxbel::Modules
