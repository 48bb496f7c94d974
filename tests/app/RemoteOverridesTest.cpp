/*
 * These tests run the whole app against a local HTTPS service that hands out the remote
 * configuration document, and check what the document changes. The fixture writes the service's
 * address and login into the user's settings file and gives the module a getter that calls the
 * pinned HTTPS client. A test sets the document with Serve before it starts the app, then pumps
 * frames until the state it waits for appears. The server's handler shares the document and the
 * download counter with the test through one mutex. Every further start of the app within a test
 * needs NewRun first.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "app/App.h"
#include "app/FirstTutorialRace.h"
#include "app/LoginFixture.h"
#include "app/TorvaneAppPreferences.h"
#include "config/remote/RemoteConfig.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "foundation/net/SecureNetworking.h"
#include "match/ClientLocalMatch.h"
#include "platform/engine/core/Object.h"
#include "race/ACircuitGameController.h"
#include "support/FoundationSandbox.h"
#include "support/TestCertificates.h"
#include "support/TestHttpsServer.h"
#include "views/popups/ContentFreePopUps.h"
#include "views/popups/ForceUpdatePopUpController.h"

namespace torvane::app {
namespace {

using Oxbel::Modules::PinnedCertificate;
using Oxbel::Modules::SecureNetworking;
using torvane::testing::TestCertificate;
using torvane::testing::TestHttpsServer;

// The module fetches through the pinned HTTPS client; a fresh module object forgets the
// document of the test before.
void FreshRemoteConfigModule(RemoteConfig::HTTPClientGet get) {
    // The flag is lowered before Initialize and again after it, so the function returns with the
    // new getter handed over and the module marked as not initialized, whatever Initialize does to
    // the flag.
    RemoteConfig::SetInitialized(false);
    RemoteConfig::Initialize(std::move(get));
    RemoteConfig::SetInitialized(false);
}

// The remote-configuration service on 127.0.0.1 over HTTPS with a pinned certificate, named
// in the user's settings file; the test sets the document it serves.
class RemoteOverrides : public testing::Login {
protected:
    // The certificate is issued by the authority, so authority must stay declared before it:
    // members are built in the order of their declaration, not of this list.
    RemoteOverrides()
        : authority(TestCertificate::SelfSigned("Torvane Test Authority", true)),
          certificate(TestCertificate::IssuedBy(authority, "127.0.0.1")) {}

    void SetUp() override {
        Login::SetUp();
        https = std::make_unique<TestHttpsServer>(certificate.WriteTo(home.Path(), "server"), home.Path() / "server.key");
        // The handler runs on the server's side while the test runs frames, hence the lock around
        // both the counter and the document.
        https->Routes().Get("/api/config", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            ++downloads;
            response.set_content(document, "application/json");
        });
        https->Start();
        // The settings file is written after Start because it carries the server's base URL. The
        // configured address ends in /api, and the route above answers below it at /api/config.
        torvane::testing::FoundationSandbox::Write(home.Path() / "torvane-settings.json",
                                                   R"({"RemoteConfig.ProductionUrl": ")" + https->BaseUrl() +
                                                       R"(/api", "RemoteConfig.ProductionUserName": "rcuser",)"
                                                       R"( "RemoteConfig.ProductionPassword": "secret"})");
        // The pin is the server's own certificate, not the authority that issued it.
        SecureNetworking::SetPinnedCertificates({*PinnedCertificate::FromBytes(certificate.CertificateBytes())});
        NewRun();
    }
    // A new run of the program: the module has downloaded nothing yet.
    void NewRun() {
        // The completion is captured by value, so it can still be called after the getter has
        // returned. A missing response is reported as a failure with empty text.
        FreshRemoteConfigModule([](const std::string& url, const std::string& path, const std::string& login, const std::string& password,
                                   RemoteConfig::Completion completion, const MultiValueCollection& query) {
            SecureNetworking::Get(
                url, path, login, password,
                [completion](const std::optional<SecureNetworking::Response>& response) {
                    completion(response && response->IsSuccess(), response ? response->DataAsText() : "");
                },
                query);
        });
        // Preferences go too: a control saved by one run would win over the default that the next
        // run is meant to take from its document.
        platform::engine::PreferenceStore::DeleteAll();
        std::lock_guard lock(mutex);
        downloads = 0;
    }
    void TearDown() override {
        Login::TearDown();
        // The getter that replaces the HTTPS one reports failure at once and captures nothing, so
        // it can stay in the module after the fixture is gone.
        FreshRemoteConfigModule([](const std::string&, const std::string&, const std::string&, const std::string&,
                                   RemoteConfig::Completion completion, const MultiValueCollection&) { completion(false, ""); });
        SecureNetworking::SetPinnedCertificates({});
        // The server is destroyed here because its handler uses the mutex, the document and the
        // counter, which are declared after it and would otherwise be destroyed first.
        https.reset();
    }

    void Serve(const std::string& text) {
        std::lock_guard lock(mutex);
        document = text;
    }
    int Downloads() {
        std::lock_guard lock(mutex);
        return downloads;
    }

    TestCertificate authority;
    TestCertificate certificate;
    std::unique_ptr<TestHttpsServer> https;
    std::mutex mutex;
    std::string document = "{}";
    int downloads = 0;
};

TEST_F(RemoteOverrides, TheForceUpdateSwitchEndsTheStartUpOverTheSplashBeforeAnyConnection) {
    Serve(R"({"ForceUpdateOverride": {"ShowForceUpdate": true}})");
    // The game server does run in this test, so the zero counts below mean that the app never
    // turned to it, not that it failed to get through.
    StartServer();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return app->StartupFinished(); }));
    EXPECT_NE(TopPopUp<views::ForceUpdatePopUpController>(), nullptr);
    EXPECT_EQ(Downloads(), 1);
    EXPECT_EQ(app->LoginsStarted(), 0);
    EXPECT_EQ(server->StandIn().RequestCount(), 0u);
    EXPECT_EQ(server->StandIn().SessionCount(), 0u);
    EXPECT_FALSE(platform::engine::Object::FindAllOfType<views::SplashView>().empty()) << "the splash stays";
}

TEST_F(RemoteOverrides, TheAssistAndControlsOverridesReachTheFirstRaceAndAnEmptyDocumentChangesNothing) {
    // The first row gives the values that hold without overrides, the second changes both: level 0
    // for Track turns that assist off, and the control is given by its name.
    const struct {
        const char* document;
        bool trackAssist;
        ControlType control;
    } cases[] = {
        {"{}", true, ControlType::LeftRightOpposingSide},
        {R"({"AssistConfigOverride": {"Track": {"defaultLevel": 0}}, "InputConfigOverride": {"DefaultControl": "LeftRightSameSide"}})",
         false, ControlType::LeftRightSameSide},
    };
    StartServer();
    for (const auto& c : cases) {
        // The counter starts again for each row, so one download is expected per row and not two
        // in the second.
        NewRun();
        Serve(c.document);
        FirstTutorialRace tutorial({.width = 320, .height = 180, .autopilot = true});
        AppOptions options = Options();
        options.startTutorialRace = [&] { tutorial.Start(*app); };
        StartApp(options);
        const ArcadeCarInputHandler* player = nullptr;
        // Each link of this chain may still be null while the app starts, so every frame walks it
        // anew until the local player's handler exists.
        ASSERT_TRUE(RunUntil([&] {
            const auto* match = dynamic_cast<const ClientLocalMatch*>(app->gameContext().ClientMatch.get());
            const auto* race = match ? dynamic_cast<const ACircuitGameController*>(match->GameController()) : nullptr;
            const auto* handler = race ? race->InputHandlers().Find(race->LocalPlayerClientId()) : nullptr;
            player = handler ? dynamic_cast<const ArcadeCarInputHandler*>(handler->Get()) : nullptr;
            return player != nullptr;
        })) << c.document;
        EXPECT_EQ(Downloads(), 1) << c.document;
        EXPECT_EQ(player->TrackAssistEnabled(), c.trackAssist) << c.document;
        // Steering assist stays on in both rows: an override for Track leaves the other assist
        // alone.
        EXPECT_TRUE(player->SteeringAssistEnabled()) << c.document;
        EXPECT_EQ(app->preferences().SelectedControl(), c.control) << c.document;
        // The app goes before tutorial does, since its start callback holds a reference to it;
        // player is dangling from here on.
        app.reset();
    }
}

}  // namespace
}  // namespace torvane::app
