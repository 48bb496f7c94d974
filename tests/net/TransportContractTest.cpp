/*
 * Runs the same network checks against both transport adapters, with a real server and client
 * talking over loopback. The fixture's handlers write connection ids, message ids, error codes and
 * drops into its fields, and the tests wait on those fields and then compare them. Waiting goes
 * through Pump, which keeps calling the server's Update so that the server can make progress. The
 * last tests cover the factories themselves: an adapter value they must refuse, and the throttling
 * switch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "net/ClientApiFactory.h"
#include "net/ServerApiFactory.h"
#include "net/legacy/LegacyNetGameClient.h"
#include "net/messages/GameplayMessages.h"
#include "net/messages/GameplayMsg.h"
#include "net/transport/NetworkingConfig.h"
#include "support/NetLoopback.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using testing::PumpFor;
using testing::PumpUntil;

// One contract for both transport adapters: a real server on a free loopback port and a
// client of the same adapter.
class TransportContract : public ::testing::TestWithParam<ConnectionAPI> {
protected:
    void SetUp() override {
        server = ServerApiFactory::CreateServer(GetParam());
        server->Initialize();
        // The handlers are in place before Listen, so the first connection cannot arrive
        // unrecorded.
        server->SetOnConnectedHandler([this](std::shared_ptr<INetworkConnection> conn) { connected.push_back(conn->connectionId()); });
        server->SetOnDisconnectedHandler(
            [this](std::shared_ptr<INetworkConnection> conn) { disconnected.push_back(conn->connectionId()); });
        server->RegisterHandler(GameplayMsg::Emoji, [this](INetworkMessage& netMsg) -> HandlerResult {
            const auto emoji = netMsg.ReadMessage<EmojiMessage>();
            received.push_back(emoji.EmojiId);
            senders.push_back(netMsg.conn()->connectionId());
            return {200, {}};
        });
        // Port 0 lets the system pick a free port, and Port then tells which one. This keeps test
        // runs from colliding on a fixed number.
        ASSERT_TRUE(server->Listen(0));
        ASSERT_GT(server->Port(), 0);
        client = ClientApiFactory::CreateClient(GetParam());
        client->OnDisconnectedHandler().Subscribe([this] { ++drops; });
        client->OnErrorHandler().Subscribe([this](std::int32_t code) { errors.push_back(code); });
    }
    void TearDown() override {
        client->Dispose();
        server->Stop();
    }

    // Use this and not a plain wait whenever the condition depends on the server, since nothing
    // else here calls its Update.
    bool Pump(const std::function<bool()>& condition, std::chrono::milliseconds limit = 3000ms) {
        return PumpUntil(
            condition, [this] { server->Update(); }, limit);
    }
    void ConnectClient() {
        bool up = false;
        client->Connect(
            "127.0.0.1", server->Port(), [&up] { up = true; }, [](std::int32_t code) { ADD_FAILURE() << "failed with " << code; });
        // Both ends must have seen the connection, because their callbacks can come in either
        // order. Tests rely on this when they read connected[0].
        ASSERT_TRUE(Pump([&] { return up && !connected.empty(); }));
        ASSERT_TRUE(client->IsConnected());
    }

    static EmojiMessage Emoji(int id) {
        EmojiMessage emoji;
        emoji.EmojiId = id;
        return emoji;
    }

    std::shared_ptr<IServer> server;
    std::shared_ptr<IClient> client;
    std::vector<std::int32_t> connected;
    std::vector<std::int32_t> disconnected;
    std::vector<std::int32_t> received;
    std::vector<std::int32_t> senders;
    std::vector<std::int32_t> errors;
    int drops = 0;
};

TEST_P(TransportContract, CarriesMessagesBothWaysOnBothChannels) {
    ConnectClient();
    client->Send(GameplayMsg::Emoji, Emoji(1));
    client->SendUnreliable(GameplayMsg::Emoji, Emoji(2));
    ASSERT_TRUE(Pump([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::int32_t>{1, 2}));
    // The connection a message handler sees carries the same id as the one given to the connected
    // handler.
    EXPECT_EQ(senders[0], connected[0]);

    std::vector<std::int32_t> back;
    // The client's handler is registered before the server sends, so the reply finds a receiver.
    client->On<EmojiMessage>(GameplayMsg::Emoji, [&back](const EmojiMessage& emoji) { back.push_back(emoji.EmojiId); });
    const auto connection = server->FindConnection(connected[0]);
    EXPECT_TRUE(connection->Send(GameplayMsg::Emoji, Emoji(3)));
    // Message 3 must arrive before 4 goes out on the other channel, so the order checked below
    // does not depend on how two channels interleave.
    ASSERT_TRUE(Pump([&] { return back.size() == 1; }));
    EXPECT_TRUE(connection->SendUnreliable(GameplayMsg::Emoji, Emoji(4)));
    ASSERT_TRUE(Pump([&] { return back.size() == 2; }));
    EXPECT_EQ(back, (std::vector<std::int32_t>{3, 4}));
}

TEST_P(TransportContract, AConnectThatNoServerAnswersFailsWith520) {
    // The port is read while the server still listens. After Stop nothing answers there, and
    // TearDown calls Stop a second time.
    const int port = server->Port();
    server->Stop();
    std::optional<std::int32_t> failure;
    client->Connect(
        "127.0.0.1", port, [] { ADD_FAILURE() << "connected to nothing"; }, [&failure](std::int32_t code) { failure = code; });
    // Giving up on a silent port takes the adapter longer than a refusal, so the limit is twice
    // the default.
    ASSERT_TRUE(Pump([&] { return failure.has_value(); }, 6000ms));
    EXPECT_EQ(*failure, IClient::DroppedWhileConnecting);
    // The connection was never up, so the failure goes to the connect callback and not to the
    // disconnect notification.
    EXPECT_EQ(drops, 0);
}

TEST_P(TransportContract, AHostThatCannotBeResolvedFailsWithAByteCode) {
    std::optional<std::int32_t> failure;
    client->Connect(
        "", server->Port(), [] { ADD_FAILURE() << "connected to no host"; }, [&failure](std::int32_t code) { failure = code; });
    ASSERT_TRUE(Pump([&] { return failure.has_value(); }));
    // Resolution failures stay within 1 to 255, which keeps them distinct from the 520 of a
    // dropped connect. They reach the connect callback alone, not the general error handler.
    EXPECT_GT(*failure, 0);
    EXPECT_LT(*failure, 256);
    EXPECT_TRUE(errors.empty());
}

TEST_P(TransportContract, ADisconnectAskedForRaisesNoNotificationButTheServerSeesIt) {
    ConnectClient();
    client->Disconnect();
    ASSERT_TRUE(Pump([&] { return disconnected.size() == 1; }));
    // Leaves time for a late notification. Checked at once, a count of 0 would prove little.
    PumpFor(50ms);
    EXPECT_EQ(drops, 0);
    EXPECT_FALSE(client->IsConnected());
    // Sending after a disconnect must be harmless, and the server keeps updating below so that a
    // message that did get out would be recorded.
    client->Send(GameplayMsg::Emoji, Emoji(9));
    PumpFor(50ms, [this] { server->Update(); });
    EXPECT_TRUE(received.empty());
}

TEST_P(TransportContract, AForcedDisconnectRaisesOneNotification) {
    ConnectClient();
    client->ForceDisconnect();
    ASSERT_TRUE(Pump([&] { return drops == 1 && disconnected.size() == 1; }));
    // The wait above ends at the first notification; this one gives a second the chance to show
    // up.
    PumpFor(50ms);
    EXPECT_EQ(drops, 1);
}

TEST_P(TransportContract, TheServerClosingAConnectionDropsTheClient) {
    ConnectClient();
    server->FindConnection(connected[0])->Disconnect();
    ASSERT_TRUE(Pump([&] { return drops == 1; }));
    // The server's own disconnect handler runs for a close it started itself, with the same id as
    // at connect.
    EXPECT_EQ(disconnected, connected);
}

TEST_P(TransportContract, AnUnknownConnectionIsTheNullConnection) {
    const auto none = server->FindConnection(424242);
    // An unknown id yields an object with id 0 whose Send reports success, so callers need no null
    // check before sending.
    EXPECT_EQ(none->connectionId(), 0);
    EXPECT_TRUE(none->Send(GameplayMsg::Emoji, Emoji(1)));
}

INSTANTIATE_TEST_SUITE_P(BothAdapters, TransportContract, ::testing::Values(ConnectionAPI::NetLib, ConnectionAPI::LegacyNet),
                         [](const auto& info) {
                             // The name ends up in the test's full name, which may hold just
                             // letters, digits and underscores.
                             return info.param == ConnectionAPI::NetLib ? std::string("NetLib") : std::string("LegacyNet");
                         });

TEST(ApiFactories, RefuseAnAdapterThatDoesNotExist) {
    // The cast gives a value that names no adapter, so the factories have to check their argument
    // and not fall back to one of the two.
    EXPECT_THROW(ClientApiFactory::CreateClient(static_cast<ConnectionAPI>(2)), ArgumentException);
    EXPECT_THROW(ServerApiFactory::CreateServer(static_cast<ConnectionAPI>(2)), ArgumentException);
}

TEST(ApiFactories, ThrottlingConnectsTheOlderLayerThroughItsSimulatorAt100Milliseconds) {
    ThrottleConfig::Enabled = true;
    const auto client = ClientApiFactory::CreateClient(ConnectionAPI::LegacyNet);
    const auto netlib = ClientApiFactory::CreateClient(ConnectionAPI::NetLib);
    // The switch is shared by the whole process, so it goes back off before anything else is
    // created. The clients connect later yet are still throttled, which shows that the setting is
    // taken when a client is created.
    ThrottleConfig::Enabled = false;
    auto server = ServerApiFactory::CreateServer(ConnectionAPI::LegacyNet);
    server->Initialize();
    ASSERT_TRUE(server->Listen(0));
    bool up = false;
    client->Connect(
        "127.0.0.1", server->Port(), [&up] { up = true; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return up; }, [&] { server->Update(); }));
    // The cast holds because the factory was asked for this adapter above.
    const auto& layer = static_cast<const LegacyNetGameClient&>(*client).Layer();
    EXPECT_EQ(layer.SimulatedLatencyMs(), 100);
    EXPECT_FLOAT_EQ(layer.SimulatedPacketLoss(), 0.0f);
    // The other adapter cannot be throttled: it refuses to connect with an exception and does not
    // silently run at full speed.
    EXPECT_ANY_THROW(netlib->Connect("127.0.0.1", server->Port(), nullptr, nullptr));
    client->Dispose();
    server->Stop();
}

}  // namespace
}  // namespace torvane
