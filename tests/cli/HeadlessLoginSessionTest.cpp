#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <source_location>

#include "match/MetagameLogin.h"
#include "metagame/lumora/LumoraMetagameClient.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "services/TorvaneAnalytics.h"
#include "support/MetagameStandInRunner.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace torvane {
namespace {

::testing::AssertionResult PumpUntil(const std::function<bool()>& done, std::source_location caller = std::source_location::current()) {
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
        platform::lumora::LumoraClientSettings settings;
        settings.tls = platform::lumora::LumoraClientSettings::Tls::Off;
        auto client = std::make_shared<MetagameClient::LumoraMetagameClient>(settings);
        MetagameLogin login(client, AccessTokenKeychain(folder.Path()), std::make_shared<TorvaneAnalytics>(), testing::LoadBuiltInConfig());
        const auto loggedIn = login.Login("127.0.0.1", server.Port());
        ASSERT_TRUE(PumpUntil([&] { return loggedIn.IsCompleted(); }));
        const auto session = loggedIn.Result().session;
        ASSERT_NE(session, nullptr) << loggedIn.Result().message;

        server.StandIn().DropAll();
        ASSERT_TRUE(PumpUntil([&] { return !client->IsConnected(); }));
        const auto equip = session->profileProvider->EquipItemOnDeck(0, session->profile->SelectedDeck().GetCar()->GetUniqueId());
        ASSERT_TRUE(equip.IsCompleted()) << "no caller waits for a connection that is gone";
        ASSERT_NE(equip.Result(), nullptr);
        EXPECT_EQ(equip.Result()->Code, "503");
        client->Destroy();
    }
    platform::engine::World::Reset();
    platform::engine::PreferenceStore::Reset();
    platform::engine::ApplicationPaths::SetPersistentDataPath({});
}

}  // namespace
}  // namespace torvane
