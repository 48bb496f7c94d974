/*
 * Tests the crash report wrapper against the recording bridge, and in one case against the desktop
 * bridge that writes a real file. The wrapper starts the service in the background, so a test
 * calls InitializeCrashReports and then WaitForStart before it reads any result. Calls made
 * earlier are held and are replayed, or dropped, depending on the dependency check and the
 * player's consent. Engine errors and uncaught exceptions arrive by a separate path and end in the
 * same service.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/core/World.h"
#include "services/AndroidGDPRHelperBinding.h"
#include "services/DeviceCrashReportWrapper.h"
#include "services/ServicesFixture.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using platform::android::AndroidArguments;
namespace Classes = platform::android::AndroidClasses;

using CrashReportTest = testing::ServicesFixture;

// Gives each crash report call as its method name, followed by the first argument when that is
// text. Other arguments are left out, so SetCollectionEnabled appears without its flag, and
// SetCustomKey shows the key but not the value.
std::vector<std::string> Described(const testing::RecordingAndroidBridge& bridge) {
    std::vector<std::string> calls;
    for (const auto& call : bridge.CallsTo(Classes::CrashReports)) {
        std::string text = call.method;
        if (!call.arguments.empty() && std::holds_alternative<std::string>(call.arguments[0])) {
            text += " " + std::get<std::string>(call.arguments[0]);
        }
        calls.push_back(text);
    }
    return calls;
}

TEST_F(CrashReportTest, HoldsCallsBackUntilTheServiceIsReadyThenReplaysThemInOrder) {
    Bridge().Answer(Classes::CrashReports, "CheckDependencies", std::string("available"));
    DeviceCrashReportWrapper wrapper;
    wrapper.SetPlayerId("p-1");
    wrapper.Log("before start");
    EXPECT_TRUE(Bridge().Calls().empty());

    wrapper.InitializeCrashReports();
    // The second start must add no second dependency check to the list below.
    wrapper.InitializeCrashReports();
    // Without this wait the key set next could itself be held back, and the list would depend on
    // timing.
    wrapper.WaitForStart();
    wrapper.SetCrashReportKeyValue("Scene", "Home");

    // The one held SetPlayerId becomes three calls: the user id, the PublicId key and the
    // analytics user id. The held log line follows, then the two session keys set by the start
    // itself, and last the Scene key, which was set after the start.
    EXPECT_EQ(Described(Bridge()),
              (std::vector<std::string>{"CheckDependencies", "SetCollectionEnabled", "SetUserId p-1", "SetCustomKey PublicId",
                                        "SetAnalyticsUserId p-1", "Log before start", "SetCustomKey StartSessionDate",
                                        "SetCustomKey StartSessionTime", "SetCustomKey Scene"}));
}

TEST_F(CrashReportTest, AfterADependencyErrorNothingIsKept) {
    testing::LogCapture log;
    Bridge().Answer(Classes::CrashReports, "CheckDependencies", std::string("missing-services"));
    DeviceCrashReportWrapper wrapper;
    wrapper.Log("held");
    wrapper.InitializeCrashReports();
    wrapper.WaitForStart();
    // After the failed check these are neither sent nor kept for later. The line held before the
    // start is not replayed either, so the dependency check stays the only call.
    for (int i = 0; i < 1000; ++i) wrapper.Log("after");
    EXPECT_FALSE(wrapper.Ready());
    EXPECT_EQ(Described(Bridge()), std::vector<std::string>{"CheckDependencies"});
    EXPECT_TRUE(log.Contains("[CrashReports] Dependency error: missing-services"));
}

TEST_F(CrashReportTest, RecordsEngineErrorsOnlyAndOnceEach) {
    Bridge().Answer(Classes::CrashReports, "CheckDependencies", std::string("available"));
    DeviceCrashReportWrapper wrapper;
    wrapper.InitializeCrashReports();
    wrapper.WaitForStart();
    // Removes the calls of the start, so the counts below cover the handled log lines alone.
    Bridge().Clear();
    {
        // The capture ends with this block, before the engine's own log is used further down.
        testing::LogCapture log;
        wrapper.HandleLog(platform::engine::LogType::Warning, "slow frame", "");
        wrapper.HandleLog(platform::engine::LogType::Error, "bad state", "at Race::Step");
        EXPECT_TRUE(log.Contains("[CrashReports] Recording exception: bad state"));
        EXPECT_TRUE(log.Contains("[CrashReports] Exception stack trace: at Race::Step"));
    }
    const auto calls = Bridge().CallsTo(Classes::CrashReports);
    ASSERT_EQ(calls.size(), 1u);
    // The warning left no call. The error is recorded as the message, a line break and the stack
    // trace.
    EXPECT_EQ(calls[0].arguments, (AndroidArguments{std::string("bad state\nat Race::Step")}));

    // Through the engine's log, the handler's own error lines do not come back to it.
    Bridge().Clear();
    platform::engine::Debug::LogError("engine failure");
    // With no stack trace the text is the message and its line break. A single entry shows that
    // the lines the handler writes itself caused no further report.
    EXPECT_EQ(Described(Bridge()), std::vector<std::string>{"Log engine failure\n"});
}

// Refused at the start or reported later, the service is told to collect nothing and no call
// reaches it after.
TEST_F(CrashReportTest, ARefusedConsentTurnsCollectionOffAndDropsEveryCall) {
    for (const bool refusedAtStart : {true, false}) {
        SCOPED_TRACE(refusedAtStart ? "refused before the start" : "refused once started");
        platform::engine::World::Reset();
        Bridge().Clear();
        Bridge().Answer(Classes::CrashReports, "CheckDependencies", std::string("available"));
        // Status 3 is a refusal and 2 a granted consent, so the second round starts normally and
        // is refused later through the library's message.
        Bridge().Answer(Classes::Consent, "getCurrentConsentStatus", std::int32_t{refusedAtStart ? 3 : 2});
        DeviceCrashReportWrapper wrapper;
        wrapper.SetPlayerId("p-1");
        wrapper.InitializeCrashReports();
        wrapper.WaitForStart();
        if (!refusedAtStart) {
            // Drops the calls of the normal start, so what the refusal itself causes can be
            // counted from zero.
            Bridge().Clear();
            Oxbel::Modules::AndroidGDPRHelperBinding::OnConsentResolved("3");
        }
        wrapper.SetPlayerId("p-2");
        wrapper.Log("after the refusal");
        wrapper.HandleLog(platform::engine::LogType::Error, "bad state", "");
        const auto calls = Bridge().CallsTo(Classes::CrashReports);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().method, "SetCollectionEnabled") << "the last call";
        EXPECT_EQ(calls.back().arguments, (AndroidArguments{false}));
        // Refused before the start, the list is CheckDependencies and SetCollectionEnabled.
        // Refused later, the list was cleared after the check, so SetCollectionEnabled stands
        // alone. In neither case do the held id, the new id, the log line or the error add a call.
        EXPECT_EQ(calls.size(), refusedAtStart ? 2u : 1u) << "only the dependency check before it";
    }
}

// The process ends, so the report is read from the desktop library's file afterwards.
TEST_F(CrashReportTest, AnExceptionNobodyCaughtIsInTheCrashReportBeforeTheProcessEnds) {
    const auto folderPath = folder.Path();
    // The statement runs in a child process, so the bridge installed there does not replace the
    // one of this process. The exception leaves the thread's function, which makes the runtime
    // call std::terminate, and the expected text is matched against what the child wrote to its
    // error stream.
    EXPECT_DEATH(
        {
            platform::android::AndroidBridge::Install(std::make_shared<platform::android::DesktopAndroidBridge>(folderPath));
            DeviceCrashReportWrapper wrapper;
            wrapper.InitializeCrashReports();
            wrapper.WaitForStart();
            std::thread([] { throw std::runtime_error("the wheel came off"); }).join();
        },
        "Recording exception: the wheel came off");
    // The folder belongs to the fixture of this process, so the file written by the child can
    // still be read here.
    std::ifstream file(folderPath / "CrashReports" / "crash-report.json");
    ASSERT_TRUE(file.good()) << "no crash report was written";
    const auto report = nlohmann::json::parse(file);
    EXPECT_EQ(report["exceptions"], nlohmann::json::array({"the wheel came off"}));
}

}  // namespace
}  // namespace torvane
