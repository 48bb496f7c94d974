/*
 * Runs a gameplay server on loopback, joins one player through GameplayClient, then has one of
 * seven bare library connections send malformed, unknown and flooding messages while the player's
 * states and inputs are watched. The test drives the server itself: each wait goes through the
 * pump lambda, which runs server frames until a condition holds or three seconds pass. The match
 * is caught from the server's factory callback, so seats and input counts are read directly from
 * it. The order matters: the match exists before the join, and the join completes before the
 * strangers take the remaining slots.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "config/json/JsonMapping.h"
#include "config/tours/TrackDataJson.h"
#include "net/GameplayClient.h"
#include "net/GameplayServer.h"
#include "net/netlib/NetLibExtension.h"
#include "net/netlib/NetLibGameClient.h"
#include "net/netlib/NetLibServer.h"
#include "platform/netlib/NetClient.h"
#include "support/LogCapture.h"
#include "support/NetLoopback.h"
#include "support/NetWire.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using platform::netlib::NetClient;
using platform::netlib::NetWriter;
using testing::Concat;
using testing::Hex;
using testing::NetTestMatch;
using testing::PayloadOf;
using testing::PumpFor;
using testing::PumpUntil;

// A library message with the gameplay id and a payload of the caller's making.
std::vector<std::uint8_t> Framed(std::int16_t type, const std::vector<std::uint8_t>& payload) {
    NetWriter writer;
    writer.WriteInt16(type);
    writer.WriteBytesAndSize(payload);
    return {writer.Data().begin(), writer.Data().end()};
}

std::vector<std::uint8_t> JoinPayload(const UniqueId& matchId, const UniqueId& publicId) {
    // The caller chooses both ids, so the same helper builds a request under a fresh id or under
    // the id of a player who is already seated.
    RequestJoinMatchMessage request;
    request.MatchId = matchId;
    request.PublicId = publicId;
    return PayloadOf(request);
}

// One honest player races while strangers on the same server send everything a stranger can.
TEST(HostileClient, TheServerKeepsServingTheHonestPlayerOfTheSameMatch) {
    testing::LogCapture quiet;
    GameplayServerSettings settings;
    // Both grace times are far below the three second pump limit. Six of the seven strangers stay
    // silent after connecting, so the later wait for all of them to be closed depends on these
    // short times.
    settings.joinGraceSeconds = 0.3;
    settings.refusedGraceSeconds = 0.1;
    std::shared_ptr<NetTestMatch> match;
    GameplayServer server(
        std::make_shared<NetLibServer>(),
        [&match](const UniqueId& id, std::shared_ptr<const TrackData> track, const auto&, const MatchConfig&, auto, auto) {
            // Null until CreateMatch makes the server call this factory. Keeping a second
            // shared_ptr lets the test look inside the match that the server runs.
            match = std::make_shared<NetTestMatch>(id, std::move(track));
            return match;
        },
        settings);
    // No port is fixed here: 0 is passed and the clients ask server.Port() for the real one, which
    // must therefore come after this call.
    server.Initialize(0);
    const auto frame = [&server] {
        server.Update();
        server.FixedStep(0.02f);
    };
    const auto pump = [&frame](const std::function<bool()>& condition) { return PumpUntil(condition, frame, 3000ms); };

    const UniqueId ana = UniqueId::Generate();
    const UniqueId bea = UniqueId::Generate();
    const UniqueId matchId = UniqueId::Generate();
    std::vector<std::shared_ptr<MatchProfile>> people;
    for (const UniqueId& id : {ana, bea}) {
        people.push_back(std::make_shared<MatchProfile>());
        people.back()->PublicId = id;
    }
    const auto track = std::make_shared<TrackData>(ReadJsonText<TrackData>(R"({"id":"5f0e0d5c-0000-4000-8000-000000000002"})"));
    ASSERT_TRUE(server.CreateMatch(matchId, track, people, MatchConfig(), nullptr, {}, {}));

    auto honestTransport = std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>());
    GameplayClient honest(matchId, "127.0.0.1", server.Port(), honestTransport);
    bool accepted = false;
    honest.Connect(
        ana, nullptr, [&accepted](const PrepareMatchMessage&) { accepted = true; }, nullptr);
    ASSERT_TRUE(pump([&] { return accepted; }));
    int states = 0;
    honest.OnReceiveGameState([&states](const GameStateMessage&) { ++states; });
    honest.SendReadyForMatch();
    // One player has joined so far, so the first seat is the honest one. Its key is also the key
    // of inputCounts, which the check after the floods relies on.
    const std::int32_t honestId = match->seats.begin()->first;

    // Seven strangers fill every other connection slot.
    std::vector<std::unique_ptr<NetClient>> strangers;
    for (int i = 0; i < 7; ++i) {
        strangers.push_back(std::make_unique<NetClient>());
        strangers.back()->Connect("127.0.0.1", static_cast<std::uint16_t>(server.Port()));
    }
    ASSERT_TRUE(pump([&] { return std::all_of(strangers.begin(), strangers.end(), [](const auto& s) { return s->IsConnected(); }); }));
    // One stranger does all the sending and the other six stay idle, so the closing check further
    // down covers both noisy and silent connections.
    NetClient& stranger = *strangers[0];
    const auto send = [&stranger](const std::vector<std::uint8_t>& message) { stranger.Send(1, 0, message); };

    // This payload opens with a count of one billion but carries just one float after it, so a
    // reader that reserved room by the count would ask for far more than the message holds.
    NetWriter hugeCount;
    hugeCount.WriteInt32(1'000'000'000);
    hugeCount.WriteSingle(0.0f);
    // Among these are a well-formed join under ana's id with one byte appended and an id of 9999
    // with an empty payload. They are sent one after another on the same connection, so a later
    // entry arrives only if the earlier ones have not closed it.
    const std::vector<std::vector<std::uint8_t>> hostile = {
        Hex("01"),
        Hex("F203 FFFFFF7F 00"),
        Framed(GameplayMsg::Input, {hugeCount.Data().begin(), hugeCount.Data().end()}),
        Framed(GameplayMsg::Input, Hex("01000000 0000")),
        Framed(GameplayMsg::RequestJoinMatch, Concat({JoinPayload(matchId, ana), Hex("00")})),
        Framed(GameplayMsg::RequestJoinMatch, Hex("0011")),
        Framed(9999, {}),
        Framed(GameplayMsg::Emoji, Hex("01")),
        Framed(GameplayMsg::UseAbility, Hex("02000000 0B00 0000C07F 0C00 00000000 00000000 00000000")),
    };
    for (const auto& message : hostile) send(message);
    stranger.Send(77, 0, Hex("00"));
    // A flood of joins with forged ids, the honest player's id among them.
    for (int i = 0; i < 200; ++i) send(Framed(GameplayMsg::RequestJoinMatch, JoinPayload(matchId, i % 2 ? ana : UniqueId::Generate())));
    // A flood of inputs from a connection that never joined.
    NetworkMessageList<UserInput> batch;
    // The batch is serialised once and sent 300 times, which makes 300 x 30 = 9000 inputs from a
    // connection without a seat.
    for (int i = 0; i < 30; ++i) batch.Add(UserInput());
    const auto batchPayload = PayloadOf(batch);
    for (int i = 0; i < 300; ++i) send(Framed(GameplayMsg::Input, batchPayload));

    // The honest player still races: states arrive and its inputs are taken.
    NetworkMessageList<UserInput> mine;
    // A batch of one input, sent five times, gives a count of exactly 5 for the honest seat. The
    // state target is relative to statesBefore, so states counted before this point do not satisfy
    // it.
    mine.Add(UserInput());
    const int statesBefore = states;
    for (int i = 0; i < 5; ++i) honest.SendInputs(mine);
    ASSERT_TRUE(pump([&] { return states >= statesBefore + 3 && match->inputCounts[honestId] == 5; }));
    // Half of the 200 forged joins carried ana's id. The seat count and the id in the seat show
    // that they neither added a seat nor changed whose seat it is.
    EXPECT_EQ(match->seats.size(), 1u);
    EXPECT_EQ(match->seats.begin()->second.first, ana);
    EXPECT_TRUE(honestTransport->IsConnected());

    // The strangers are closed, so the second player finds a free slot.
    ASSERT_TRUE(pump([&] { return std::none_of(strangers.begin(), strangers.end(), [](const auto& s) { return s->IsConnected(); }); }));
    // The first player and the seven strangers held eight connections between them, so bea
    // connects after the strangers are gone.
    auto secondTransport = std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>());
    GameplayClient second(matchId, "127.0.0.1", server.Port(), secondTransport);
    bool secondAccepted = false;
    second.Connect(
        bea, nullptr, [&secondAccepted](const PrepareMatchMessage&) { secondAccepted = true; }, nullptr);
    EXPECT_TRUE(pump([&] { return secondAccepted; }));
    EXPECT_EQ(match->seats.size(), 2u);
    EXPECT_TRUE(honestTransport->IsConnected());
    server.Stop();
    PumpFor(20ms);
}

}  // namespace
}  // namespace torvane
