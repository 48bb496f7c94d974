#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <source_location>
#include <string>

#include "match/MetagameLogin.h"
#include "metagame/lumora/LumoraMetagameClient.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "services/TorvaneAnalytics.h"
#include "support/MetagameStandInRunner.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"
#include "support/WaitFor.h"

namespace torvane {
namespace {

::testing::AssertionResult PumpUntil(const std::function<bool()>& done, std::source_location caller = std::source_location::current()) {
    // Steps the main loop by 0.02 s as the frame callback and gives up after 5 seconds. The
    // default argument is evaluated where PumpUntil is called, so the location passed on is the
    // waiting test's line, not this one.
    return testing::WaitFor(done, {.frame = [] { platform::engine::MainLoop::RunFrame(0.02); }, .limit = std::chrono::seconds(5)}, caller);
}

// A request queued after the server went away completes at once with an error instead of
// waiting for a start that would never come.
TEST(HeadlessLoginSession, FailsARequestQueuedAfterTheServerWentAway) {
    testing::TempFolder folder;
    platform::engine::World::Reset();
    platform::engine::ApplicationPaths::SetPersistentDataPath(folder.Path());
    platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
    testing::MetagameStandInRunner server;
    {
        // The inner block ends the client and the login before the World, preferences and data
        // path they ran with are reset below.
        platform::lumora::LumoraClientSettings settings;
        settings.tls = platform::lumora::LumoraClientSettings::Tls::Off;
        auto client = std::make_shared<MetagameClient::LumoraMetagameClient>(settings);
        MetagameLogin login(client, AccessTokenKeychain(folder.Path()), std::make_shared<TorvaneAnalytics>(), testing::LoadBuiltInConfig());
        const auto loggedIn = login.Login("127.0.0.1", server.Port());
        ASSERT_TRUE(PumpUntil([&] { return loggedIn.IsCompleted(); }));
        const auto session = loggedIn.Result().session;
        ASSERT_NE(session, nullptr) << loggedIn.Result().message;

        server.StandIn().DropAll();
        // Waits for the client itself to notice the drop. A request made earlier could be caught
        // in flight, which is a different case from one queued afterwards.
        ASSERT_TRUE(PumpUntil([&] { return !client->IsConnected(); }));
        const auto equip = session->profileProvider->EquipItemOnDeck(0, session->profile->SelectedDeck().GetCar()->GetUniqueId());
        // No frame runs between the call and this check, so the task has to be complete already
        // when EquipItemOnDeck returns.
        ASSERT_TRUE(equip.IsCompleted()) << "no caller waits for a connection that is gone";
        ASSERT_NE(equip.Result(), nullptr);
        EXPECT_EQ(equip.Result()->Code, "503");
        client->Destroy();
    }
    platform::engine::World::Reset();
    platform::engine::PreferenceStore::Reset();
    platform::engine::ApplicationPaths::SetPersistentDataPath({});
}

// A client on one device with its own folder, logging in once.
class OneLogin {
public:
    OneLogin() {
        platform::engine::World::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath(folder.Path());
        platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
    }
    // The body runs before the folder member is destroyed, so the static path and preferences have
    // let go of the folder by then.
    ~OneLogin() {
        platform::engine::World::Reset();
        platform::engine::PreferenceStore::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath({});
    }
    // The login's message, empty when it made a session.
    std::string LogIn(platform::lumora::LumoraClientSettings::Tls tls, int port) {
        // Each call builds a new client and login over the same folder, so a second call on one
        // device starts from what the first left there.
        platform::lumora::LumoraClientSettings settings;
        settings.tls = tls;
        settings.connectTimeoutSeconds = 5.0;
        auto client = std::make_shared<MetagameClient::LumoraMetagameClient>(settings);
        MetagameLogin login(client, AccessTokenKeychain(folder.Path()), std::make_shared<TorvaneAnalytics>(), testing::LoadBuiltInConfig());
        const auto loggedIn = login.Login("127.0.0.1", port);
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function returning a string. A timeout therefore also gives an empty message, but the
        // test has failed here by then.
        EXPECT_TRUE(PumpUntil([&] { return loggedIn.IsCompleted(); }));
        const std::string message = loggedIn.IsCompleted() && !loggedIn.Result().session ? loggedIn.Result().message : std::string();
        client->Destroy();
        return message;
    }

    testing::TempFolder folder;
};

// A stand-in off this machine is reached over TLS: the program serves it with a certificate and
// key of its own, and a client that trusts that certificate (SSL_CERT_FILE) signs in.
TEST(HeadlessLoginSession, SignsInOverTlsToTheStandInProgramWithItsCertificate) {
    // Two steps up from the test binary, then into apps: /build/tests/cli_tests gives
    // /build/apps/torvane-metagame.
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / "torvane-metagame";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "torvane-metagame is not built at " << program;
    OneLogin device;
    const auto authority = testing::TestCertificate::SelfSigned("Stand-in CA", true);
    const auto caFile = authority.WriteTo(device.folder.Path(), "ca");
    const auto certificate = testing::TestCertificate::IssuedBy(authority, "127.0.0.1").WriteTo(device.folder.Path(), "server");
    const int port = testing::FreeLoopbackPort();
    testing::ServiceProcess standIn;
    ASSERT_TRUE(standIn.Start(program.string(),
                              {"--port", std::to_string(port), "--players", (device.folder.Path() / "players.json").string(), "--tls-cert",
                               certificate.string(), "--tls-key", (device.folder.Path() / "server.key").string()},
                              port, device.folder.Path() / "standin.log"));
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer only tells an unset variable from a set one, so that the right state is restored.
    const char* previous = std::getenv("SSL_CERT_FILE");
    const std::string kept = previous ? previous : "";
    ::setenv("SSL_CERT_FILE", caFile.c_str(), 1);
    EXPECT_EQ(device.LogIn(platform::lumora::LumoraClientSettings::Tls::On, port), "");
    if (previous) {
        ::setenv("SSL_CERT_FILE", kept.c_str(), 1);
    } else {
        ::unsetenv("SSL_CERT_FILE");
    }
    EXPECT_NE(device.LogIn(platform::lumora::LumoraClientSettings::Tls::Off, port), "") << "a client in the clear is dropped";
}

// Against a stand-in in the clear, the failed handshake says how to serve TLS.
TEST(HeadlessLoginSession, AFailedTlsHandshakeSaysHowTheStandInServesTls) {
    OneLogin device;
    testing::MetagameStandInRunner server;
    // The client asks for TLS while this runner serves in the clear, so the connection is made but
    // the handshake cannot succeed.
    const std::string message = device.LogIn(platform::lumora::LumoraClientSettings::Tls::On, server.Port());
    EXPECT_NE(message.find("no metagame server at 127.0.0.1:" + std::to_string(server.Port()) + ": TLS handshake failed"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("start torvane-metagame with --tls-cert FILE --tls-key FILE"), std::string::npos) << message;
    EXPECT_NE(message.find("SSL_CERT_FILE"), std::string::npos) << message;
}

}  // namespace
}  // namespace torvane
