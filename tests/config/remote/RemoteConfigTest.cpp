/*
 * Drives the remote configuration module with a getter that only stores requests, so each test
 * decides when and how a download ends. A call such as Download adds an entry to requests, and
 * Answer runs the completion of the newest one. The module's reactions are collected on two sides:
 * its events as short words in the order they fire, and its monitoring reports in a recording
 * sink. All of this hangs on static state of the module, so SetUp installs it and TearDown has to
 * take it out again.
 */
#include "config/remote/RemoteConfig.h"

#include <gtest/gtest.h>

#include "config/remote/RemoteConfigWrapper.h"
#include "platform/android/Monitor.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FoundationSandbox.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using platform::android::Monitor;
using platform::android::RecordingMonitorSink;
using platform::engine::PreferenceStore;
using testing::FoundationSandbox;
using testing::LogCapture;

// The value 0 means that nothing was read, so documents that set a number use another one and a
// default cannot pass for a successful read.
struct Root {
    int value = 0;
};

}  // namespace

// A specialisation has to stand in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct JsonMap<Root> {
    static constexpr auto Fields() { return std::tuple{Field("value", &Root::value)}; }
};

namespace {

// A module whose getter only records requests; the test answers them.
class RemoteConfigModule : public ::testing::Test {
protected:
    // Holds copies, because the getter receives references that need not outlive the call, while
    // the answer comes later.
    struct Request {
        std::string url, path, login, password;
        MultiValueCollection query;
        RemoteConfig::Completion completion;
    };

    void SetUp() override {
        // No connection to this address is made, as the getter only records what it is given.
        FoundationSandbox::Write(sandbox.PersistentFolder() / "torvane-settings.json",
                                 R"({"RemoteConfig.ProductionUrl": "https://127.0.0.1:1/api", "RemoteConfig.ProductionUserName": "tester",
                                     "RemoteConfig.ProductionPassword": "secret-from-settings"})");
        // The sink in place before is kept so that TearDown can put it back.
        previousSink = Monitor::SetSink(monitoring);
        RemoteConfig::SetRealTimeClock([this] { return now; });
        RemoteConfig::SetInitialized(false);
        RemoteConfig::Initialize([this](const std::string& url, const std::string& path, const std::string& login,
                                        const std::string& password, RemoteConfig::Completion completion,
                                        const MultiValueCollection& query) {
            requests.push_back({url, path, login, password, query, std::move(completion)});
        });
        for (auto* event : {&RemoteConfig::DownloadStarted, &RemoteConfig::DownloadFinished, &RemoteConfig::DownloadFailed,
                            &RemoteConfig::Changed, &RemoteConfig::ConfigUnchanged}) {
            // The name is found by comparing addresses, so an event added to the list above
            // without a branch here would be logged as "unchanged".
            const char* name = event == &RemoteConfig::DownloadStarted    ? "started"
                               : event == &RemoteConfig::DownloadFinished ? "finished"
                               : event == &RemoteConfig::DownloadFailed   ? "failed"
                               : event == &RemoteConfig::Changed          ? "changed"
                                                                          : "unchanged";
            // The event is stored beside its token, since unsubscribing needs both. The name
            // points to a string literal, so the lambda may keep the bare pointer.
            handlers.emplace_back(event, event->Subscribe([this, name] { events.push_back(name); }));
        }
    }

    void TearDown() override {
        // The handlers capture this fixture and the events outlive it, so each subscription has to
        // end here.
        for (auto& [event, token] : handlers) event->Unsubscribe(token);
        RemoteConfig::SetRealTimeClock({});
        RemoteConfig::SetInitialized(false);
        // Replaces the recording getter, which captures this fixture, with one that does nothing.
        // The flag is lowered before, so that the call takes effect, and after, so that the next
        // user initialises from the start.
        RemoteConfig::Initialize([](const std::string&, const std::string&, const std::string&, const std::string&,
                                    RemoteConfig::Completion, const MultiValueCollection&) {});
        RemoteConfig::SetInitialized(false);
        Monitor::SetSink(previousSink);
    }

    // Answers the newest request and leaves its entry in the list, so counts stay valid, but each
    // request can be answered just once. The completion is moved into a local before it runs
    // because it may send another request, as after ForceUpdate, and the growing vector could then
    // move the callback while it is running.
    void Answer(bool success, const std::string& text) {
        ASSERT_FALSE(requests.empty());
        auto completion = std::move(requests.back().completion);
        completion(success, text);
    }

    FoundationSandbox sandbox;
    std::shared_ptr<RecordingMonitorSink> monitoring = std::make_shared<RecordingMonitorSink>();
    std::shared_ptr<platform::android::IMonitorSink> previousSink;
    std::vector<Request> requests;
    std::vector<std::string> events;
    std::vector<std::pair<SharedEvent*, SharedEvent::Subscription>> handlers;
    double now = 0.0;
};

// The second call comes while the first request is unanswered, so it adds neither a request nor a
// "started" event.
TEST_F(RemoteConfigModule, SendsOneAuthenticatedRequestAtATime) {
    RemoteConfig::Instance().Download();
    RemoteConfig::Instance().Download();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"started"}));
    EXPECT_EQ(requests[0].url, "https://127.0.0.1:1/api");
    EXPECT_EQ(requests[0].path, "/config");
    EXPECT_EQ(requests[0].login, "tester");
    EXPECT_EQ(requests[0].password, "secret-from-settings");
}

TEST_F(RemoteConfigModule, QueryDescribesDeviceInstallAndBuildInOrder) {
    RemoteConfig::AddCustomParameters(std::make_shared<MultiValueCollection>(MultiValueCollection{{"abt[x]", {"3"}}}));
    RemoteConfig::Instance().Download();
    std::vector<std::string> keys;
    for (const auto& [key, values] : requests.at(0).query) keys.push_back(key);
    // The order is part of the check: thirteen built-in keys first, then the registered ones.
    // Counting from 0, platform is entry 8 and lib_v entry 10, which the two lines below rely on.
    EXPECT_EQ(keys, (std::vector<std::string>{"region", "language", "os_v", "device_type", "adid", "activation_date", "fiu",
                                              "fresh_install", "platform", "build_n", "lib_v", "game_v", "bundle_id", "abt[x]"}));
    EXPECT_EQ(requests[0].query[8].second, std::vector<std::string>{"android"});
    EXPECT_EQ(requests[0].query[10].second, std::vector<std::string>{"2.1.0"});
}

// Registering the same collection again does not add a second "1". A different collection with the
// same key adds its value to that key, giving {"1", "2"}, and the empty one adds no entry, so "k"
// stays last.
TEST_F(RemoteConfigModule, RegistersACollectionOnceAndRepeatsKeysOfDifferentOnes) {
    auto first = std::make_shared<MultiValueCollection>(MultiValueCollection{{"k", {"1"}}});
    RemoteConfig::AddCustomParameters(first);
    RemoteConfig::AddCustomParameters(first);
    RemoteConfig::AddCustomParameters(std::make_shared<MultiValueCollection>(MultiValueCollection{{"k", {"2"}}}));
    RemoteConfig::AddCustomParameters(std::make_shared<MultiValueCollection>());
    const auto query = RemoteConfig::GetQueryParameters();
    EXPECT_EQ(query.back(), (std::pair<std::string, std::vector<std::string>>{"k", {"1", "2"}}));
}

// Either "changed" or "unchanged" comes before "finished". The same text twice gives one change,
// yet both downloads are reported to monitoring. A success is written as the text "True" and
// leaves out the response body.
TEST_F(RemoteConfigModule, ADifferentDocumentChangesAndAnEqualOneDoesNot) {
    RemoteConfig::Instance().Download();
    Answer(true, R"({"Root": {"value": 1}})");
    RemoteConfig::Instance().Download();
    Answer(true, R"({"Root": {"value": 1}})");
    EXPECT_EQ(events, (std::vector<std::string>{"started", "changed", "finished", "started", "unchanged", "finished"}));
    EXPECT_EQ(PreferenceStore::GetString(RemoteConfig::PrefsKeyCacheData), R"({"Root": {"value": 1}})");
    const auto sent = monitoring->Events();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "RemoteConfig.download");
    EXPECT_EQ(sent[0].parameters.at("success"), "True");
    EXPECT_FALSE(sent[0].parameters.contains("response"));
    EXPECT_TRUE(sent[0].parameters.contains("duration"));
}

// After a failure "failed" is the last event, the value 4 from the earlier document is still read,
// and the body of the answer goes into the report to help find the cause.
TEST_F(RemoteConfigModule, AFailedDownloadKeepsTheDocumentAndReportsTheAnswer) {
    RemoteConfig::Instance().Download();
    Answer(true, R"({"Root": {"value": 4}})");
    RemoteConfig::Instance().Download();
    Answer(false, "Unauthorized");
    EXPECT_EQ(events.back(), "failed");
    EXPECT_EQ(RemoteConfig::Get<Root>("Root")->value, 4);
    EXPECT_EQ(monitoring->Events().back().parameters.at("success"), "False");
    EXPECT_EQ(monitoring->Events().back().parameters.at("response"), "Unauthorized");
}

// An empty body with a success status counts as no change. Storing it would wipe the cached
// document and turn the value 4 into the default.
TEST_F(RemoteConfigModule, AnEmptySuccessfulAnswerKeepsTheCachedDocument) {
    RemoteConfig::Instance().Download();
    Answer(true, R"({"Root": {"value": 4}})");
    events.clear();
    RemoteConfig::Instance().Download();
    Answer(true, "");
    EXPECT_EQ(events, (std::vector<std::string>{"started", "unchanged", "finished"}));
    EXPECT_EQ(PreferenceStore::GetString(RemoteConfig::PrefsKeyCacheData), R"({"Root": {"value": 4}})");
    EXPECT_EQ(RemoteConfig::Get<Root>("Root")->value, 4);
}

// ForceUpdate empties the document at once, so the read gives 0, but it sends nothing while
// request 2 is still open. Answering request 2 discards its text, with neither "changed" nor
// "finished", and sends request 3 instead. Only the answer to request 3 brings the value 4 back.
TEST_F(RemoteConfigModule, ForceUpdateDropsTheRunningDownloadAndEmptiesTheDocument) {
    RemoteConfig::Instance().Download();
    Answer(true, R"({"Root": {"value": 4}})");
    events.clear();
    RemoteConfig::Instance().Download();
    RemoteConfig::ForceUpdate();
    EXPECT_EQ(RemoteConfig::Get<Root>("Root")->value, 0);
    Answer(true, R"({"Root": {"value": 4}})");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "started"}));
    Answer(true, R"({"Root": {"value": 4}})");
    EXPECT_EQ(events, (std::vector<std::string>{"started", "started", "changed", "finished"}));
    EXPECT_EQ(RemoteConfig::Get<Root>("Root")->value, 4);
}

// Returning at 600 sends nothing and at 700 it does, so exactly 600 is not yet long enough. The
// time is not counted from the return at 600, or only 100 would have passed. Going into the pause,
// with true, does not send a request even when the limit is over.
TEST_F(RemoteConfigModule, DownloadsAgainOnlyAfterALongPause) {
    RemoteConfig::Instance().Download();
    Answer(true, "{}");
    now = 600.0;
    RemoteConfig::Instance().OnApplicationPause(false);
    EXPECT_EQ(requests.size(), 1u);
    now = 700.0;
    RemoteConfig::Instance().OnApplicationPause(true);
    EXPECT_EQ(requests.size(), 1u);
    RemoteConfig::Instance().OnApplicationPause(false);
    EXPECT_EQ(requests.size(), 2u);
}

// Without a document a default is handed back but not remembered, so the second call gets its own
// object. Once a document exists, the first default given for a missing root is cached, and a
// later call with a different default still receives the first. A root that was read is cached in
// the same way.
TEST_F(RemoteConfigModule, TypedReadsCacheOnlyOnceADocumentExists) {
    auto fallback = std::make_shared<Root>();
    fallback->value = 9;
    EXPECT_EQ(RemoteConfig::Get<Root>("Missing", fallback), fallback);
    auto other = std::make_shared<Root>();
    EXPECT_EQ(RemoteConfig::Get<Root>("Missing", other), other);
    RemoteConfig::UpdateLocalConfig(R"({"Root": {"value": 2}})");
    EXPECT_EQ(RemoteConfig::Get<Root>("Missing", fallback), fallback);
    EXPECT_EQ(RemoteConfig::Get<Root>("Missing", other), fallback);
    const auto root = RemoteConfig::Get<Root>("Root", fallback);
    EXPECT_EQ(root->value, 2);
    EXPECT_EQ(RemoteConfig::Get<Root>("Root"), root);
}

// Text where a number belongs must not throw out of Get. The caller gets its fallback, and the
// report carries the whole document, not just the root that failed.
TEST_F(RemoteConfigModule, AnUnreadableRootIsReportedAndGivesTheDefault) {
    RemoteConfig::UpdateLocalConfig(R"({"Root": {"value": "four"}})");
    auto fallback = std::make_shared<Root>();
    EXPECT_EQ(RemoteConfig::Get<Root>("Root", fallback), fallback);
    ASSERT_FALSE(monitoring->Events().empty());
    EXPECT_EQ(monitoring->Events().back().name, "RemoteConfig.failToDeserializeResponse");
    EXPECT_EQ(monitoring->Events().back().parameters.at("response"), R"({"Root": {"value": "four"}})");
}

// The task stays open while the request is. A failed download still completes it without an error;
// the failure is the false in Result.
TEST_F(RemoteConfigModule, WrapperCompletesWithTheNextDownloadsOutcome) {
    RemoteConfigWrapper wrapper;
    auto failing = wrapper.Load();
    RemoteConfig::Instance().Download();
    EXPECT_FALSE(failing.IsCompleted());
    Answer(false, "");
    ASSERT_TRUE(failing.IsCompletedSuccessfully());
    EXPECT_FALSE(failing.Result());
}

// The reverse order: there is no later event to wait for, so Load has to answer from a download
// that is already over.
TEST_F(RemoteConfigModule, WrapperCompletesWhenTheDownloadFinishedBeforeTheCall) {
    RemoteConfig::Instance().Download();
    Answer(true, "{}");
    RemoteConfigWrapper wrapper;
    auto load = wrapper.Load();
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    EXPECT_TRUE(load.Result());
}

// The settings lose their address and login only after SetUp has initialised the module. Start and
// Download then both send nothing, the waiting load ends with false rather than hanging, and the
// cached value 6 is still read.
TEST_F(RemoteConfigModule, WithoutCredentialsItKeepsTheCachedDocumentAndSaysSoOnce) {
    FoundationSandbox::Write(sandbox.PersistentFolder() / "torvane-settings.json", "{}");
    PreferenceStore::SetString(RemoteConfig::PrefsKeyCacheData, R"({"Root": {"value": 6}})");
    LogCapture log;
    RemoteConfigWrapper wrapper;
    auto load = wrapper.Load();
    RemoteConfig::Instance().Start();
    RemoteConfig::Instance().Download();
    EXPECT_TRUE(requests.empty());
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    EXPECT_FALSE(load.Result());
    EXPECT_EQ(RemoteConfig::Get<Root>("Root")->value, 6);
    int notices = 0;
    // Adds 1 for each line that holds the phrase. Both calls above meet the missing settings, yet
    // no more than one warning may mention it.
    for (const auto& line : log.Warnings()) notices += line.find("no service address or credentials") != std::string::npos;
    EXPECT_LE(notices, 1);
}

}  // namespace
}  // namespace torvane
