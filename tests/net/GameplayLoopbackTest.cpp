/*
 * Runs a real gameplay server and real clients against each other over loopback sockets, with a
 * test match that records what reaches it. Nothing moves by itself: Pump repeats Frame, which
 * updates the server and advances it by one fixed step, until a condition holds or the time limit
 * passes. A test usually creates a match, joins players through Join, and then inspects the
 * recorded match, the client's answers or the captured log. The final test stands apart and checks
 * a transport that lives longer than its server.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "config/json/JsonMapping.h"
#include "config/tours/TrackDataJson.h"
#include "net/GameplayClient.h"
#include "net/GameplayServer.h"
#include "net/netlib/NetLibGameClient.h"
#include "net/netlib/NetLibServer.h"
#include "support/LogCapture.h"
#include "support/NetLoopback.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using testing::NetTestMatch;
using testing::PumpFor;
using testing::PumpUntil;

// Each call builds a new object from the same text, so two calls give equal track ids and a test
// can compare against a fresh one.
std::shared_ptr<const TrackData> TestTrack() {
    return std::make_shared<TrackData>(ReadJsonText<TrackData>(R"({"id":"5f0e0d5c-0000-4000-8000-000000000001","sceneName":"Loop"})"));
}

std::shared_ptr<MatchProfile> Person(const UniqueId& publicId) {
    auto profile = std::make_shared<MatchProfile>();
    profile->PublicId = publicId;
    return profile;
}

// A real gameplay server on a free loopback port with matches of NetTestMatch.
class GameplayLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        GameplayServerSettings settings;
        // Both grace times are short so that tests waiting for a timed close finish quickly;
        // pumping for 400 ms outlasts either of them.
        settings.joinGraceSeconds = 0.3;
        settings.refusedGraceSeconds = 0.2;
        server = std::make_unique<GameplayServer>(
            std::make_shared<NetLibServer>(),
            [this](const UniqueId& matchId, std::shared_ptr<const TrackData> track, const auto&, const MatchConfig&, auto, auto) {
                auto match = std::make_shared<NetTestMatch>(matchId, std::move(track));
                // The fixture keeps the same object the server runs, so a test can read its seats
                // and counters or change its state directly.
                matches[matchId] = match;
                return match;
            },
            settings);
        // Port 0 lets the system choose a free port, which is why clients ask the server for the
        // port instead of using a constant.
        server->Initialize(0);
        ASSERT_GT(server->Port(), 0);
    }
    void TearDown() override {
        server->Stop();
        PumpFor(20ms);
    }

    void Frame() {
        server->Update();
        // One frame is 0.02 s of match time however long it really takes, so match time and
        // wall-clock time can drift apart.
        server->FixedStep(0.02f);
    }
    bool Pump(const std::function<bool()>& condition, std::chrono::milliseconds limit = 3000ms) {
        return PumpUntil(
            condition, [this] { Frame(); }, limit);
    }

    UniqueId CreateMatch(std::vector<UniqueId> people) {
        const UniqueId matchId = UniqueId::Generate();
        std::vector<std::shared_ptr<MatchProfile>> profiles;
        for (const UniqueId& id : people) profiles.push_back(Person(id));
        // Every match also gets a bot, which takes no entry in seats: with one player joined the
        // tests expect a size of 1.
        auto bot = Person(UniqueId::Generate());
        bot->IsBot = true;
        profiles.push_back(bot);
        EXPECT_TRUE(server->CreateMatch(matchId, TestTrack(), profiles, MatchConfig(), nullptr, {}, {}));
        return matchId;
    }

    struct Player {
        // Declared before the client that uses it, so the client is destroyed first.
        std::shared_ptr<NetLibGameClient> transport = std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>());
        std::unique_ptr<GameplayClient> client;
        std::optional<PrepareMatchMessage> accepted;
        std::optional<ConnectionErrorMessage> refused;
    };

    std::unique_ptr<Player> Join(const UniqueId& matchId, const UniqueId& publicId) {
        auto player = std::make_unique<Player>();
        player->client = std::make_unique<GameplayClient>(matchId, "127.0.0.1", server->Port(), player->transport);
        // The callbacks hold the plain pointer because the Player stays at the same heap address
        // when the unique_ptr is returned to the caller.
        Player* raw = player.get();
        player->client->Connect(
            publicId, nullptr, [raw](const PrepareMatchMessage& message) { raw->accepted = message; },
            [raw](const ConnectionErrorMessage& error) { raw->refused = error; });
        // Waits for either answer, so a caller must still check accepted or refused to know which
        // one came.
        EXPECT_TRUE(Pump([raw] { return raw->accepted || raw->refused; }));
        return player;
    }

    std::unique_ptr<GameplayServer> server;
    std::map<UniqueId, std::shared_ptr<NetTestMatch>> matches;
};

TEST_F(GameplayLoopback, AnExpectedPlayerJoinsGetsTheTrackAndReceivesStatesOnceReady) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({ana});
    auto player = Join(matchId, ana);
    ASSERT_TRUE(player->accepted);
    EXPECT_EQ(player->accepted->trackId, TestTrack()->Id());
    ASSERT_EQ(matches[matchId]->seats.size(), 1u);
    // Bot keys are the car count plus 32; connection ids start far above them.
    EXPECT_GE(matches[matchId]->seats.begin()->first, 1000);

    int states = 0;
    player->client->OnReceiveGameState([&states](const GameStateMessage&) { ++states; });
    player->client->SendReadyForMatch();
    // Waiting for a second state shows that sending goes on after the first one.
    EXPECT_TRUE(Pump([&] { return states >= 2; }));
    EXPECT_TRUE(player->transport->IsConnected());
}

TEST_F(GameplayLoopback, AStateLargerThanOneDatagramArrivesWholeOnTheUnreliableChannel) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({ana});
    // The state is filled before the player joins, so the states sent to it already carry all
    // eight cars.
    auto& state = *matches[matchId]->state;
    state.carStates = std::make_shared<RaceState::CarStates>();
    for (std::int16_t id = 11; id < 19; ++id) {
        auto car = std::make_shared<RaceCarState>();
        car->clientId = id;
        car->AbilitiesCooldown = {0.0f, 0.0f, 0.0f};
        // At 16 bytes an id, 8 cars with 16 ids each make 8 * 16 * 16 = 2048 bytes, more than a
        // 1500-byte Ethernet frame holds before the other fields are counted.
        for (int n = 0; n < 16; ++n) car->AffectingIds.push_back(UniqueId::Generate());
        state.carStates->Add(id, car);
    }
    auto player = Join(matchId, ana);
    ASSERT_TRUE(player->accepted);
    std::size_t cars = 0;
    player->client->OnReceiveGameState([&cars](const GameStateMessage& message) { cars = message.RaceState->carStates->Count(); });
    player->client->SendReadyForMatch();
    EXPECT_TRUE(Pump([&] { return cars == 8; }));
}

TEST_F(GameplayLoopback, RefusesEveryJoinThatIsNotAnExpectedFreeSeat) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId bea = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({ana, bea});
    // Kept alive to the end of the test, so that ana's seat is still held when the third case asks
    // for it.
    auto first = Join(matchId, ana);
    ASSERT_TRUE(first->accepted);

    struct Case {
        const char* name;
        UniqueId matchId;
        UniqueId publicId;
        std::int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {"no such match", UniqueId::Generate(), ana, 404, "Match not found."},
        {"a public id the match does not expect", matchId, UniqueId::Generate(), 403, "You're not allowed to join the match."},
        {"a seat already held", matchId, ana, 403, "You're not allowed to join the match."},
    };
    testing::LogCapture log;
    for (const Case& c : cases) {
        auto player = Join(c.matchId, c.publicId);
        ASSERT_TRUE(player->refused) << c.name;
        EXPECT_EQ(player->refused->Code, c.code) << c.name;
        EXPECT_EQ(player->refused->Message, c.text) << c.name;
        // A refusal must also leave the client's transport disconnected, not just report the
        // error.
        EXPECT_FALSE(player->transport->IsConnected()) << c.name;
    }
    EXPECT_TRUE(log.Contains("already held by connection"));
    // bea is expected and her seat is free, so the closed match is the one reason left for
    // refusing her.
    matches[matchId]->open = false;
    auto closed = Join(matchId, bea);
    ASSERT_TRUE(closed->refused);
    EXPECT_EQ(closed->refused->Code, 403);
    EXPECT_EQ(matches[matchId]->seats.size(), 1u);
}

TEST_F(GameplayLoopback, AnAbilityOfASlotTheDeckDoesNotHaveReachesNoMatch) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({ana});
    auto player = Join(matchId, ana);
    ASSERT_TRUE(player->accepted);
    testing::LogCapture log;
    // Index 2 is the last of three slots. It goes out after the three bad indices, and the count
    // of 1 shows that none of those reached the match as well.
    for (const std::int32_t index : {-1, 3, 1000, 2}) {
        UseAbilityMessage ability;
        ability.AbilityIndex = index;
        player->client->SendUseAbility(ability);
    }
    ASSERT_TRUE(Pump([&] { return matches[matchId]->abilities == 1; }));
    EXPECT_TRUE(log.Contains("Dropped ability 1000"));
}

TEST_F(GameplayLoopback, ASecondJoinOnAJoinedConnectionIsRefusedAndTheSeatStays) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId bea = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({ana, bea});
    auto player = Join(matchId, ana);
    ASSERT_TRUE(player->accepted);
    std::optional<ConnectionErrorMessage> refusal;
    player->transport->On<ConnectionErrorMessage>(GameplayMsg::JoinMatchError,
                                                  [&](const ConnectionErrorMessage& error) { refusal = error; });
    RequestJoinMatchMessage again;
    again.MatchId = matchId;
    // bea is an expected player with a free seat, so the refusal can only come from this
    // connection having joined already.
    again.PublicId = bea;
    testing::LogCapture log;
    // Sent on the transport directly, past the client, because the test needs a second request on
    // the connection that is already joined.
    player->transport->Send(GameplayMsg::RequestJoinMatch, again);
    ASSERT_TRUE(Pump([&] { return refusal.has_value(); }));
    EXPECT_EQ(refusal->Code, 403);
    EXPECT_TRUE(log.Contains("has already joined match"));
    // Pumping for 400 ms passes both the 0.3 s join grace and the 0.2 s refusal grace, so a close
    // scheduled by the refusal would have happened by the check below.
    PumpFor(400ms, [this] { Frame(); });
    EXPECT_TRUE(player->transport->IsConnected());
    ASSERT_EQ(matches[matchId]->seats.size(), 1u);
    EXPECT_EQ(matches[matchId]->seats.begin()->second.first, ana);
}

TEST_F(GameplayLoopback, AConnectionThatNeverJoinsIsClosedAfterItsGraceTime) {
    // A bare transport connects without a gameplay client on top, so no join request is ever sent.
    NetLibGameClient idle(std::make_unique<NetLibGameClient::Connector>());
    bool connected = false;
    int drops = 0;
    idle.OnDisconnectedHandler().Subscribe([&drops] { ++drops; });
    idle.Connect(
        "127.0.0.1", server->Port(), [&connected] { connected = true; }, nullptr);
    ASSERT_TRUE(Pump([&] { return connected; }));
    // The drop comes from the server once the 0.3 s join grace has passed, well within the 3 s
    // limit of Pump.
    EXPECT_TRUE(Pump([&] { return drops == 1; }));
}

TEST_F(GameplayLoopback, AnEndedMatchIsCleanedUpBeforeItsEndIsReportedAndForgetsItsConnections) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({ana});
    auto player = Join(matchId, ana);
    ASSERT_TRUE(player->accepted);
    auto match = matches[matchId];
    // Read while the seat exists, since the id is needed after the end to ask whether the server
    // has forgotten the connection.
    const int connectionId = match->seats.begin()->first;
    ASSERT_TRUE(server->IsJoined(connectionId));
    match->End();
    // Ending the match does not remove it at once; the server still lists it until its next frame,
    // which does the cleanup exactly once.
    EXPECT_EQ(server->ActiveMatches().size(), 1u);
    Frame();
    EXPECT_EQ(match->cleanups, 1);
    EXPECT_TRUE(server->ActiveMatches().empty());
    EXPECT_FALSE(server->IsJoined(connectionId));
}

TEST_F(GameplayLoopback, BroadcastsOnTheFirstStepAndThenEveryTenthOfASecond) {
    const UniqueId matchId = CreateMatch({UniqueId::Generate()});
    auto match = matches[matchId];
    // A tenth of a second is five steps of 0.02 s, so broadcasts fall on steps 1, 6 and 11, which
    // makes three. The steps are called directly, so wall-clock time plays no part.
    for (int step = 0; step < 11; ++step) server->FixedStep(0.02f);
    EXPECT_EQ(match->steps, 11);
    EXPECT_EQ(match->broadcasts, 3);
}

TEST_F(GameplayLoopback, ReadyFromAConnectionThatNeverJoinedTouchesNoMatch) {
    const UniqueId matchId = CreateMatch({UniqueId::Generate()});
    NetLibGameClient stranger(std::make_unique<NetLibGameClient::Connector>());
    bool connected = false;
    stranger.Connect(
        "127.0.0.1", server->Port(), [&connected] { connected = true; }, nullptr);
    ASSERT_TRUE(Pump([&] { return connected; }));
    testing::LogCapture log;
    stranger.Send(GameplayMsg::ReadyForMatch, NullMessage());
    // The log line proves that the server handled the message, without which the empty ready list
    // below would prove nothing.
    EXPECT_TRUE(Pump([&] { return log.Contains("Error getting ready for match"); }));
    EXPECT_TRUE(matches[matchId]->ready.empty());
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

using namespace std::chrono_literals;

TEST(GameplayServerLifetime, ATransportThatOutlivesItsServerReachesNoHandlerOfIt) {
    auto transport = std::make_shared<NetLibServer>();
    {
        // The server lives only in this inner scope while the test keeps its own reference to the
        // transport. The factory may return null because no match is created.
        GameplayServer server(transport, [](const UniqueId&, std::shared_ptr<const TrackData>, const auto&, const MatchConfig&, auto,
                                            auto) { return std::shared_ptr<IMatchServer>(); });
        server.Initialize(0);
    }
    NetLibGameClient stranger(std::make_unique<NetLibGameClient::Connector>());
    bool connected = false;
    stranger.Connect(
        "127.0.0.1", transport->Port(), [&connected] { connected = true; }, nullptr);
    // Connecting still works, which shows the transport went on listening after its server was
    // destroyed.
    ASSERT_TRUE(testing::PumpUntil([&] { return connected; }));
    testing::LogCapture log;
    stranger.Send(GameplayMsg::ReadyForMatch, NullMessage());
    // The test looks for something that must not happen, so it pumps for a fixed time to let the
    // message arrive before reading the log.
    testing::PumpFor(100ms);
    EXPECT_FALSE(log.Contains("Error getting ready for match"));
    // No server is left to stop the transport, so the test does it.
    transport->Stop();
}

}  // namespace
}  // namespace torvane
