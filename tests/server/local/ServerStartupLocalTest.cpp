/*
 * These tests cover the local server, which runs one fixed match for one person and bots. The
 * first checks the option parser alone; the others build Options by hand and call Start, so the
 * parser plays no part in them. The joining test connects a real client over loopback and runs
 * server frames while it waits, taking the person from acceptance through ready to the countdown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/GameplayClient.h"
#include "net/netlib/NetLibGameClient.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "server/local/ServerStartupLocal.h"
#include "simulation/track/TrackComponents.h"
#include "support/LogCapture.h"
#include "support/NetLoopback.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

class ServerStartupLocalTest : public ::testing::Test {
protected:
    // Loading the configuration is done once for the suite and shared by its tests.
    // TearDownTestSuite releases it explicitly instead of leaving it to static destruction.
    static void SetUpTestSuite() {
        TrackComponents::Register();
        config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        ASSERT_TRUE(config && config->LoadLocal().IsCompletedSuccessfully());
    }
    static void TearDownTestSuite() { config.reset(); }
    // Each test starts from an empty world and a fixed random seed, so neither objects nor random
    // draws carry over from the test before.
    void SetUp() override {
        platform::engine::World::Reset();
        platform::engine::Random::InitState(3);
    }
    void TearDown() override { platform::engine::World::Reset(); }

    static inline std::shared_ptr<ConfigDatabase> config;
};

TEST_F(ServerStartupLocalTest, ReadsItsOptionsAndRefusesValuesThatDoNotParse) {
    struct Case {
        std::vector<std::string> arguments;
        bool parses;
    };
    const Case cases[] = {
        {{}, true},
        {{"-PORT", "0", "-players", "1", "-track", ServerStartupLocal::DefaultTrackId}, true},
        {{"-port", "77x"}, false},
        {{"-port", "70000"}, false},
        {{"-players", "0"}, false},
        {{"-players", "9"}, false},
        {{"-track", "harbour"}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = ServerStartupLocal::Parse(c.arguments, error);
        EXPECT_EQ(options.has_value(), c.parses) << ::testing::PrintToString(c.arguments);
        // The error string must agree with the result: empty exactly when options were returned,
        // filled when they were refused.
        EXPECT_EQ(error.empty(), c.parses) << error;
    }
    std::string error;
    const auto defaults = ServerStartupLocal::Parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 7777);
    // The player count stays unset when not given, so a caller can tell that from an explicit
    // number. The joining test leaves it unset too and gets the versus mode's maximum.
    EXPECT_FALSE(defaults->players.has_value());
}

TEST_F(ServerStartupLocalTest, ThePersonJoinsTheFixedMatchAndCountsDownWithTheBots) {
    testing::LogCapture quiet;
    ServerStartupLocal::Options options;
    // Port 0 lets the system pick a free port, so the client has to ask server.Port() for the real
    // one after Start.
    options.port = 0;
    // A track of the first tour: the harbour loop.
    options.trackId = "9f071e31-799b-5336-aa79-b7cd55f01fba";
    ServerStartupLocal server(config, options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    EXPECT_EQ(server.Players(), config->GetGameData()->Config()->Modes().At(GameMode::Versus).MaxPlayers());

    GameplayClient client(UniqueId::Parse(ServerStartupLocal::MatchId), "127.0.0.1", server.Port(),
                          std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>()));
    bool accepted = false;
    int joined = 0;
    bool countdown = false;
    client.Connect(
        UniqueId::Parse(ServerStartupLocal::PersonId), nullptr, [&accepted](const PrepareMatchMessage&) { accepted = true; }, nullptr);
    client.OnJoinedMatch([&joined](const JoinedMatchMessage&) { ++joined; });
    client.OnReceiveStartCountDown([&countdown](const CountdownMessage&) { countdown = true; });
    // Passed to PumpUntil so that the server advances by 0.02 s steps while the test waits for a
    // message.
    const auto frame = [&server] { server.RunFrame(0.02); };
    ASSERT_TRUE(testing::PumpUntil([&] { return accepted; }, frame, 5000ms));
    client.SendReadyForMatch();
    ASSERT_TRUE(testing::PumpUntil([&] { return countdown; }, frame, 5000ms));
    // One joined message arrives per seat, the person's own car included, so the count equals the
    // number of players and not one less.
    EXPECT_EQ(joined, server.Players());
    client.Disconnect();
    server.Stop();
}

TEST_F(ServerStartupLocalTest, AnUnknownTrackFailsTheStart) {
    testing::LogCapture quiet;
    ServerStartupLocal::Options options;
    options.port = 0;
    // A well-formed id that matches no track, so the failure comes from creating the match and not
    // from reading the id.
    options.trackId = "00000000-0000-4000-8000-00000000abcd";
    ServerStartupLocal server(config, options);
    std::string error;
    EXPECT_FALSE(server.Start(error));
    EXPECT_NE(error.find("could not be created"), std::string::npos) << error;
}

}  // namespace
}  // namespace torvane
