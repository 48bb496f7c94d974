/*
 * Runs the remote configuration module end to end against a local HTTPS server, from the settings
 * file through the pinned download to the cached document and the typed roots. A test sets the
 * served text with Serve, takes a task from the wrapper's Load, sets off a download with Start or
 * OnApplicationPause, and turns frames in Await until the task ends. The request handler runs on a
 * server thread, so the document, the last target and the request count are shared under one
 * mutex. Time is the field now, which tests move forward to get past the module's pause limit.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "config/driving/AssistConfig.h"
#include "config/driving/AssistConfigJson.h"
#include "config/remote/AssistConfigOverride.h"
#include "config/remote/ForceUpdateConfigOverride.h"
#include "config/remote/RemoteConfig.h"
#include "config/remote/RemoteConfigFactory.h"
#include "config/remote/RemoteConfigWrapper.h"
#include "foundation/net/CustomCertificateHandler.h"
#include "foundation/net/SecureNetworking.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FoundationSandbox.h"
#include "support/MainLoop.h"
#include "support/SilentTcpServer.h"
#include "support/TestCertificates.h"
#include "support/TestHttpsServer.h"

namespace torvane {
namespace {

using Oxbel::Modules::PinnedCertificate;
using Oxbel::Modules::SecureNetworking;
using platform::engine::PreferenceStore;
using testing::FoundationSandbox;
using testing::RunFramesUntil;
using testing::SilentTcpServer;
using testing::TestCertificate;
using testing::TestHttpsServer;

// Both assists start at level 1. Brake has three levels, so the overrides 2 and 0 used below are
// both valid indexes and both differ from the default.
constexpr const char* Assists = R"({"brake": {"name": "brake", "defaultLevel": 1, "levels": [{}, {}, {}]},
                                    "track": {"name": "track", "defaultLevel": 1, "levels": [{}, {}]}})";

// The remote-configuration service on 127.0.0.1 over HTTPS with a pinned certificate, asking
// for Basic authentication; the test sets the document it serves.
class RemoteConfigService : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the authority exists before the certificate
    // it issues, and the sandbox folder before the files written into it.
    RemoteConfigService()
        : authority(TestCertificate::SelfSigned("Torvane Test Authority", true)),
          certificate(TestCertificate::IssuedBy(authority, "127.0.0.1")) {
        // The key path repeats the "server" stem handed to WriteTo, so the two have to change
        // together.
        server = std::make_unique<TestHttpsServer>(certificate.WriteTo(sandbox.PersistentFolder(), "server"),
                                                   sandbox.PersistentFolder() / "server.key");
        server->Routes().Get("/api/config", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            // Counted before the credentials are checked, so refused requests are included in the
            // number.
            ++requests;
            lastTarget = request.target;
            // Basic rcuser:service-password
            if (request.get_header_value("Authorization") != "Basic cmN1c2VyOnNlcnZpY2UtcGFzc3dvcmQ=") {
                response.status = 401;
                response.set_content("Unauthorized", "text/plain");
                return;
            }
            response.set_content(document, "application/json");
        });
        // Valid JSON with more than 100,000 characters and the opposite flag value. If the module
        // ever accepted it, ShowForceUpdate would turn false and the size test would notice.
        server->Routes().Get("/huge/config", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"ForceUpdateOverride": {"ShowForceUpdate": false}, "padding": ")" + std::string(100'000, 'x') + "\"}",
                                 "application/json");
        });
        server->Start();
    }

    void SetUp() override {
        // Needs the server's base address, which is why the server is started in the constructor.
        WriteSettings("service-password");
        // The pin is the server's own certificate, not the authority that issued it.
        SecureNetworking::SetPinnedCertificates({*PinnedCertificate::FromBytes(certificate.CertificateBytes())});
        RemoteConfig::SetRealTimeClock([this] { return now; });
        RemoteConfig::SetInitialized(false);
        RemoteConfig::Initialize();
        // Lowered again because the second Initialize has to take effect and install the getter
        // below.
        RemoteConfig::SetInitialized(false);
        // A fresh module object with the pinned getter.
        RemoteConfig::Initialize([](const std::string& url, const std::string& path, const std::string& login, const std::string& password,
                                    RemoteConfig::Completion completion, const MultiValueCollection& query) {
            SecureNetworking::Get(
                url, path, login, password,
                [completion](const std::optional<SecureNetworking::Response>& response) {
                    // No response at all becomes a failure with empty text, while a refusal such
                    // as the 401 above becomes a failure that still carries its body.
                    completion(response && response->IsSuccess(), response ? response->DataAsText() : "");
                },
                query);
        });
        wrapper = std::make_shared<RemoteConfigWrapper>();
    }

    // The clock lambda captures this fixture and must be gone before the fixture is. Pins and
    // limits are static as well and would otherwise carry over into later tests.
    void TearDown() override {
        RemoteConfig::SetRealTimeClock({});
        RemoteConfig::SetInitialized(false);
        SecureNetworking::SetPinnedCertificates({});
        SecureNetworking::SetLimits({});
    }

    // An empty url means this server's /api; any other is written as given, and the module adds
    // "/config" itself, so a base ending in /huge reaches /huge/config. The values are pasted into
    // the JSON without escaping, so they must not contain quotes or backslashes.
    void WriteSettings(const std::string& password, const std::string& url = "") {
        FoundationSandbox::Write(sandbox.PersistentFolder() / "torvane-settings.json",
                                 R"({"RemoteConfig.ProductionUrl": ")" + (url.empty() ? server->BaseUrl() + "/api" : url) +
                                     R"(", "RemoteConfig.ProductionUserName": "rcuser", "RemoteConfig.ProductionPassword": ")" + password +
                                     "\"}");
    }

    // Takes effect from the next request on; a response already filled in keeps its old text.
    void Serve(const std::string& text) {
        std::lock_guard lock(mutex);
        document = text;
    }

    // Calls SecureNetworking::Update while the frames turn, for up to 20 seconds. The returned
    // flag says only that the task ended; whether the load succeeded is in the task's Result.
    bool Await(const Task<bool>& task) {
        return RunFramesUntil([&] { return task.IsCompleted(); }, std::chrono::seconds(20), [] { SecureNetworking::Update(); });
    }

    // Declared first so that the folder outlives the certificates and the server, as members are
    // destroyed in reverse order.
    FoundationSandbox sandbox;
    TestCertificate authority;
    TestCertificate certificate;
    std::unique_ptr<TestHttpsServer> server;
    std::shared_ptr<RemoteConfigWrapper> wrapper;
    std::mutex mutex;
    std::string document;
    std::string lastTarget;
    int requests = 0;
    double now = 0.0;
};

TEST_F(RemoteConfigService, DownloadsCachesAndServesTypedRoots) {
    Serve(R"({"ForceUpdateOverride": {"ShowForceUpdate": true}})");
    // Taken before Start, so the task is already waiting when the download begins.
    auto load = wrapper->Load();
    RemoteConfig::Instance().Start();
    ASSERT_TRUE(Await(load));
    EXPECT_TRUE(load.Result());
    EXPECT_EQ(PreferenceStore::GetString(RemoteConfig::PrefsKeyCacheData), R"({"ForceUpdateOverride": {"ShowForceUpdate": true}})");
    {
        std::lock_guard lock(mutex);
        EXPECT_NE(lastTarget.find("platform=android"), std::string::npos) << lastTarget;
        EXPECT_NE(lastTarget.find("lib_v=2.1.0"), std::string::npos) << lastTarget;
    }
    RemoteConfigFactory<ForceUpdateConfigOverride> factory(wrapper, "ForceUpdateOverride");
    EXPECT_TRUE(factory.Get()->ShowForceUpdate);

    // A fresh run reads the cached document before any download.
    RemoteConfig::SetInitialized(false);
    // This getter never calls its completion, so the true value read below can come only from the
    // cached text.
    RemoteConfig::Initialize([](const std::string&, const std::string&, const std::string&, const std::string&, RemoteConfig::Completion,
                                const MultiValueCollection&) {});
    RemoteConfigFactory<ForceUpdateConfigOverride> restarted(wrapper, "ForceUpdateOverride");
    EXPECT_TRUE(restarted.Get()->ShowForceUpdate);
}

// Brake goes from its default 1 to 2 through the bound override. The second document says 0, which
// a new object from the factory shows, while the assists stay at 2 because they are still bound to
// the first object.
TEST_F(RemoteConfigService, RefreshesAfterALongPauseAndOverridesFollowTheirBinding) {
    Serve(R"({"AssistConfigOverride": {"Brake": {"defaultLevel": 2}}})");
    auto first = wrapper->Load();
    RemoteConfig::Instance().Start();
    ASSERT_TRUE(Await(first));

    auto assists = std::make_shared<AssistConfig>();
    assists->ReceiveData(std::make_shared<AssistConfigData>(ReadJsonText<AssistConfigData>(Assists)));
    RemoteConfigFactory<AssistConfigOverride> factory(wrapper, "AssistConfigOverride");
    const auto bound = factory.Get();
    bound->Init(wrapper, assists);
    EXPECT_EQ((*assists)[Assist::Brake].DefaultLevel(), 2);
    EXPECT_EQ((*assists)[Assist::Track].DefaultLevel(), 1);

    Serve(R"({"AssistConfigOverride": {"Brake": {"defaultLevel": 0}}})");
    // Far enough past the first download for the return from a pause to start another one.
    now = 700.0;
    RemoteConfig::Instance().OnApplicationPause(false);
    auto second = wrapper->Load();
    ASSERT_TRUE(Await(second));
    EXPECT_TRUE(second.Result());
    EXPECT_EQ(factory.Get()->Brake->DefaultLevel(), 0);
    // The new document yields a new object; the old one is not changed in place, so whoever holds
    // it has to bind again to see new values.
    EXPECT_NE(factory.Get(), bound);
    EXPECT_EQ((*assists)[Assist::Brake].DefaultLevel(), 2);
    // An override set by hand wins over the downloaded root: this empty object has no Brake,
    // although the document has one.
    factory.SetOverride(std::make_shared<AssistConfigOverride>());
    EXPECT_EQ(factory.Get()->Brake, nullptr);
}

TEST_F(RemoteConfigService, RefusedCredentialsKeepTheCachedDocument) {
    Serve(R"({"ForceUpdateOverride": {"ShowForceUpdate": true}})");
    auto first = wrapper->Load();
    RemoteConfig::Instance().Start();
    ASSERT_TRUE(Await(first));

    // Rewritten while the module is live, so the test also relies on the second download using the
    // new settings without another Initialize.
    WriteSettings("wrong-password");
    now = 700.0;
    RemoteConfig::Instance().OnApplicationPause(false);
    auto second = wrapper->Load();
    ASSERT_TRUE(Await(second));
    EXPECT_FALSE(second.Result());
    EXPECT_TRUE(RemoteConfig::Get<ForceUpdateConfigOverride>("ForceUpdateOverride")->ShowForceUpdate);
    std::lock_guard lock(mutex);
    // One accepted request and one refused, which also shows that a refusal is not retried at
    // once.
    EXPECT_EQ(requests, 2);
}

TEST_F(RemoteConfigService, AServiceThatNeverAnswersOrAnswersTooMuchFailsTheLoadAndKeepsTheDocument) {
    Serve(R"({"ForceUpdateOverride": {"ShowForceUpdate": true}})");
    auto first = wrapper->Load();
    RemoteConfig::Instance().Start();
    ASSERT_TRUE(Await(first));
    const std::string cached = PreferenceStore::GetString(RemoteConfig::PrefsKeyCacheData);

    // The 300 ms limits end the wait for the silent server long before Await gives up at 20
    // seconds, and the padded answer of /huge is larger than the 10'000 allowed here.
    SecureNetworking::SetLimits({std::chrono::milliseconds(300), std::chrono::milliseconds(300), 10'000});
    SilentTcpServer silent;
    for (const std::string& url : {silent.HttpsUrl(), server->BaseUrl() + "/huge"}) {
        SCOPED_TRACE(url);
        WriteSettings("service-password", url);
        // Added rather than assigned, giving 700 and then 1400, so the second pass is again a long
        // pause away from the first, failed attempt.
        now += 700.0;
        RemoteConfig::Instance().OnApplicationPause(false);
        auto load = wrapper->Load();
        ASSERT_TRUE(Await(load));
        EXPECT_FALSE(load.Result());
        // A download still marked as running would swallow the next pass's request, since only one
        // runs at a time.
        EXPECT_FALSE(RemoteConfig::Downloading());
        EXPECT_EQ(PreferenceStore::GetString(RemoteConfig::PrefsKeyCacheData), cached);
        EXPECT_TRUE(RemoteConfig::Get<ForceUpdateConfigOverride>("ForceUpdateOverride")->ShowForceUpdate);
    }
}

}  // namespace
}  // namespace torvane
