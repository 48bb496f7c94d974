#include "debug/CheatsProvider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/responses/ProfileResponse.h"
#include "support/MetagameStandInRunner.h"

namespace torvane {
namespace {

using MetagameClient::ErrorResponsePtr;
using MetagameClient::IMetagameClient;
using Clock = std::chrono::steady_clock;

// The real transport, noting each request as it leaves and whether every earlier one had
// been answered by then.
class RecordingClient final : public IMetagameClient {
public:
    struct Sent {
        std::string route;
        Json parameters;
        // True if no earlier request was still open when this one left; the first request is
        // therefore true as well.
        bool earlierAnswered = false;
    };

    explicit RecordingClient(std::shared_ptr<IMetagameClient> inner) : _inner(std::move(inner)) {}

    std::vector<Sent> sent;

    void Unsubscribe(const std::string& route) override { _inner->Unsubscribe(route); }
    bool IsConnected() const override { return _inner->IsConnected(); }
    Task<bool> Connect(const std::string& host, int port) override { return _inner->Connect(host, port); }
    void Destroy() override { _inner->Destroy(); }
    void Disconnect() override { _inner->Disconnect(); }
    void ForceDisconnect() override { _inner->ForceDisconnect(); }
    void SubscribeText(const std::string& route, PushHandler handler) override { _inner->SubscribeText(route, std::move(handler)); }
    // Notes the request before raising the count, so the flag speaks only of earlier ones. With
    // one request open the count is 1 and the next is noted as false. The count drops before
    // Result is read, so it does not depend on what reading gives. The continuation captures this
    // object, which therefore has to outlive its open requests.
    Task<MetagameClient::TextAnswer> RequestText(const std::string& route, const Json& parameters) override {
        sent.push_back({route, parameters, _unanswered == 0});
        ++_unanswered;
        return _inner->RequestText(route, parameters).ContinueWith([this](const Task<MetagameClient::TextAnswer>& answer) {
            --_unanswered;
            return answer.Result();
        });
    }

private:
    std::shared_ptr<IMetagameClient> _inner;
    int _unanswered = 0;
};

class CheatsAgainstTheStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        platform::lumora::LumoraClientSettings settings;
        settings.tls = platform::lumora::LumoraClientSettings::Tls::Off;
        settings.connectTimeoutSeconds = 5;
        lumora = std::make_shared<MetagameClient::LumoraMetagameClient>(settings);
        client = std::make_shared<RecordingClient>(lumora);
        handler = MetagameClient::MetagameRequestHandler::Create(client);
        ASSERT_TRUE(Await(client->Connect("127.0.0.1", server.Port())));
        auto [error, profile] = Await(handler->RequestOffQueue<ProfileResponse>("metagame.playerHandler.authenticate",
                                                                                Json{{"PlayerID", UniqueId::Empty.ToString()}}));
        ASSERT_EQ(error, nullptr) << error->ToString();
        ASSERT_TRUE(profile && profile->Profile);
        token = profile->Profile->AccessToken.ToString();
        // Drops the authentication request, so that sent[0] is the first request of the test
        // itself.
        client->sent.clear();
    }

    // Polls every 200 microseconds for up to 5 seconds. The steady clock keeps the deadline
    // unaffected by changes to the system time.
    template <typename T>
    T Await(Task<T> task) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!task.IsCompleted() && Clock::now() < deadline) {
            lumora->Update();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    // Returns a copy, so a player taken before a cheat keeps its old balances for the comparison
    // afterwards. The token has to be known to the server, because the lookup is dereferenced
    // unchecked.
    standin::StandInPlayer Player() { return *server.StandIn().Player(token); }

    // The settings are built in place because cheats have to be on when the server is constructed.
    // Declared ahead of the clients, it is also destroyed after them.
    testing::MetagameStandInRunner server{[] {
        standin::StandInSettings settings;
        settings.cheats = true;
        return settings;
    }()};
    std::shared_ptr<MetagameClient::LumoraMetagameClient> lumora;
    std::shared_ptr<RecordingClient> client;
    std::shared_ptr<MetagameClient::MetagameRequestHandler> handler;
    std::string token;
};

TEST_F(CheatsAgainstTheStandIn, GrantsCurrencyAndItemsOnTheServer) {
    CheatsProvider cheats(handler);
    const auto before = Player();
    EXPECT_EQ(Await(cheats.GetCurrency()), nullptr);
    EXPECT_EQ(Await(cheats.GetItems()), nullptr);
    const auto after = Player();
    EXPECT_GT(after.soft, before.soft);
    EXPECT_GT(after.hard, before.hard);
    ASSERT_EQ(client->sent.size(), 2u);
    EXPECT_EQ(client->sent[0].route, "metagame.cheatsHandler.getCurrency");
    EXPECT_EQ(client->sent[1].route, "metagame.cheatsHandler.getItems");
    // The parameters are an empty object, not null, even though these cheats take no arguments.
    for (const auto& sent : client->sent) EXPECT_EQ(sent.parameters, Json::object()) << sent.route;
}

TEST_F(CheatsAgainstTheStandIn, SimulatesAMatchWithPositionAndTourAsIntegersAndReportsARefusal) {
    CheatsProvider cheats(handler);
    int tour = -1;
    const auto config = testing::LoadBuiltInConfig();
    // Takes the tour from the built-in configuration instead of fixing a number; the last entry
    // that has a config wins. If there is none, tour stays -1 and the assertion below stops the
    // test.
    for (const auto& [id, data] : config->Tours()) {
        if (data->Config()) tour = data->Config()->Tour();
    }
    ASSERT_GE(tour, 0);
    const auto before = Player();
    EXPECT_EQ(Await(cheats.SimulateMatch(1, tour)), nullptr);
    EXPECT_GT(Player().soft, before.soft) << "a won race pays its prize";
    ASSERT_EQ(client->sent.size(), 1u);
    EXPECT_EQ(client->sent[0].route, "metagame.cheatsHandler.simulateMatch");
    // Compares the written text, because as Json values 1 and 1.0 are equal, while dump gives "1"
    // and "1.0".
    EXPECT_EQ(client->sent[0].parameters.dump(), Json({{"Position", 1}, {"Tour", tour}}).dump());

    // No such tour is expected to exist, so the server refuses. The refusal comes back as the
    // task's result, with code and message, not as an exception.
    const ErrorResponsePtr refused = Await(cheats.SimulateMatch(1, 99999));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Code, "400");
    EXPECT_EQ(refused->Msg, "Invalid tour");
}

// Holds back the answer to getItems by 150 ms and asks for currency meanwhile. Only the second
// task is awaited, yet the first must be complete by then. Had both left at once, one request
// would still have been open and earlierAnswered would be false.
TEST_F(CheatsAgainstTheStandIn, WaitsForTheQueuedRequestInFlight) {
    standin::RouteSwitch slow;
    slow.delayMs = 150;
    server.StandIn().SetRouteSwitch("metagame.cheatsHandler.getItems", slow);
    CheatsProvider cheats(handler);
    auto first = cheats.GetItems();
    auto cheat = cheats.GetCurrency();
    EXPECT_EQ(Await(cheat), nullptr);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result(), nullptr);
    ASSERT_EQ(client->sent.size(), 2u);
    EXPECT_EQ(client->sent[1].route, "metagame.cheatsHandler.getCurrency");
    EXPECT_TRUE(client->sent[1].earlierAnswered) << "the cheat left only after the slow request was answered";
}

}  // namespace
}  // namespace torvane
