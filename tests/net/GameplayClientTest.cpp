/*
 * Drives a gameplay client through joining, refusal, errors and reconnecting without a network. A
 * test calls Connect, then TransportUp to run the success callback the fake transport has kept,
 * then delivers the server's answer by hand. Callbacks and event subscriptions only raise counters
 * or store the message, so each test can check that an outcome was reported through the right path
 * and the right number of times. The clock is a plain number that the test moves.
 */
#include <gtest/gtest.h>

#include <optional>

#include "net/GameplayClient.h"
#include "net/clock/NetTime.h"
#include "net/messages/GameplayMsg.h"
#include "support/NetFakeClient.h"

namespace torvane {
namespace {

using testing::NetFakeClient;
using testing::ReadPayload;

// A gameplay client over a fake transport whose connect the test completes by hand.
class GameplayClientFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the fixture's member, so TearDown has to replace this global source
        // before the fixture is destroyed.
        NetTime::SetStopwatchSource([this] { return now; });
        client.OnDisconnectedHandler().Subscribe([this] { ++disconnects; });
        client.OnErrorHandler().Subscribe([this] { ++errors; });
        client.OnReconnectedHandler().Subscribe([this] { ++reconnects; });
        client.OnUnableToReconnectHandler().Subscribe([this] { ++unableToReconnect; });
        client.OnConnectErrorHandler().Subscribe([this] { ++connectErrors; });
    }
    void TearDown() override { NetTime::SetStopwatchSource({}); }

    void Connect() {
        client.Connect(
            token, [this] { ++roomConnects; }, [this](const PrepareMatchMessage& prepare) { accepted = prepare; },
            [this](const ConnectionErrorMessage& error) {
                ++failures;
                failure = error;
            });
    }
    void TransportUp() {
        // The flag is set before the callback runs, so the client finds an open connection when it
        // sends its join from there.
        transport->connected = true;
        // Calling a copy keeps the callable alive even if the client starts another connect and
        // replaces pendingSuccess during the call.
        const auto success = transport->pendingSuccess;
        success();
    }
    void AcceptJoin() {
        PrepareMatchMessage prepare;
        prepare.trackId = UniqueId::Generate();
        ASSERT_TRUE(transport->Deliver(GameplayMsg::PrepareMatch, prepare));
    }

    double now = 10.0;
    UniqueId matchId = UniqueId::Generate();
    UniqueId token = UniqueId::Generate();
    std::shared_ptr<NetFakeClient> transport = std::make_shared<NetFakeClient>();
    // Built from matchId and transport, so it must stay declared after both; members are
    // initialized in declaration order.
    GameplayClient client{matchId, "127.0.0.1", 7777, transport};
    std::optional<PrepareMatchMessage> accepted;
    std::optional<ConnectionErrorMessage> failure;
    int roomConnects = 0, failures = 0, disconnects = 0, errors = 0, reconnects = 0, unableToReconnect = 0, connectErrors = 0;
};

TEST_F(GameplayClientFlow, SendsTheJoinWithMatchAndTokenAndHandsOverTheAcceptance) {
    Connect();
    TransportUp();
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].type, GameplayMsg::RequestJoinMatch);
    const auto request = ReadPayload<RequestJoinMatchMessage>(transport->sent[0].payload);
    EXPECT_EQ(request.MatchId, matchId);
    EXPECT_EQ(request.PublicId, token);
    AcceptJoin();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(roomConnects, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(GameplayClientFlow, A404RefusalFailsOnceAndLeavesTheTransportDownAndTheClockReset) {
    Connect();
    TransportUp();
    // The stopwatch stands at 20 when the refusal comes, so a local time of 0 requires the clock
    // to restart at that moment and not keep its start from the connect at 10.
    now = 20.0;
    ASSERT_TRUE(transport->Deliver(GameplayMsg::JoinMatchError, ConnectionErrorMessage(404, "Match not found.")));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failure->Code, 404);
    EXPECT_EQ(failure->Message, "Match not found.");
    EXPECT_FALSE(transport->connected);
    EXPECT_NEAR(NetTime::LocalTime(), 0.0f, 1e-6f);
    // An error arriving after the refusal must not report the same failed connect a second time.
    transport->error.Invoke(7);
    EXPECT_EQ(failures, 1);
}

TEST_F(GameplayClientFlow, ATransportErrorWhileTheJoinIsUnansweredFailsOnceThenRaisesTheErrorEvent) {
    Connect();
    TransportUp();
    transport->error.Invoke(3);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failure->Code, 3);
    EXPECT_EQ(failure->Message, "Unknown error.");
    // Once a second connect is accepted, the same kind of transport error belongs to the error
    // event, so failures stays at 1 from the first attempt.
    Connect();
    TransportUp();
    AcceptJoin();
    transport->error.Invoke(4);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(errors, 1);
}

TEST_F(GameplayClientFlow, AFailedTransportConnectReportsItsCodeAsCouldNotConnect) {
    Connect();
    transport->pendingFailure(520);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failure->Code, 520);
    EXPECT_EQ(failure->Message, "Couldn't connect to server");
}

TEST_F(GameplayClientFlow, AfterResetHandlersAStateIsNotDeliveredButAnEmojiStillIs) {
    int states = 0, emojis = 0;
    client.OnReceiveGameState([&states](const GameStateMessage&) { ++states; });
    client.OnReceiveEmoji([&emojis](const EmojiMessage&) { ++emojis; });
    client.ResetHandlers();
    // Deliver reports whether a handler took the message: the state handler is gone after the
    // reset, the emoji handler is still there.
    EXPECT_FALSE(transport->Deliver(GameplayMsg::GameState, GameStateMessage()));
    EXPECT_TRUE(transport->Deliver(GameplayMsg::Emoji, EmojiMessage()));
    EXPECT_EQ(states, 0);
    EXPECT_EQ(emojis, 1);
}

TEST_F(GameplayClientFlow, ADropDuringTheRaceReconnectsOnceWithTheSameTokenAndA403EndsIt) {
    Connect();
    TransportUp();
    AcceptJoin();
    // Emptied so that the single message counted below can only be the join sent again after the
    // drop.
    transport->sent.clear();
    transport->connected = false;
    transport->disconnected.Invoke();
    EXPECT_EQ(disconnects, 1);
    TransportUp();
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(ReadPayload<RequestJoinMatchMessage>(transport->sent[0].payload).PublicId, token);
    ASSERT_TRUE(transport->Deliver(GameplayMsg::JoinMatchError, ConnectionErrorMessage(403, "You're not allowed to join the match.")));
    EXPECT_EQ(unableToReconnect, 1);
    // One sum checks three counters at once. The refused rejoin goes to the unable-to-reconnect
    // event alone, and closing the transport does not count as another disconnect.
    EXPECT_EQ(reconnects + connectErrors + errors, 0);
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(transport->connected);
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace torvane
