/*
 * Checks two wrappers that sit between a caller and a transport: one holds back requests and
 * connects for a while, the other answers listed routes from a table. The scripted client
 * underneath shows what got through and when. Time is a number the test moves by hand, and delayed
 * work runs when the scheduler ticks. Both wrappers must also pass on the connection events of the
 * client they wrap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tasks/TaskScheduler.h"
#include "metagame/client/OverrideResponseProxy.h"
#include "metagame/client/ScriptedMetagameClient.h"
#include "metagame/client/TestAnswer.h"
#include "metagame/client/ThrottleProxy.h"

namespace torvane::MetagameClient {
namespace {

using testing::ScriptedMetagameClient;
using testing::TestAnswer;

class ThrottleProxyTest : public ::testing::Test {
protected:
    // In seconds, while the delays are in milliseconds. Because it does not start at 0, a due time
    // that left out the current clock would already have passed.
    double now = 50.0;
    TaskScheduler scheduler{[this] { return now; }};
    // Handed out from the front, one for each draw. Once the list is empty a draw gives the
    // minimum, so a test that sets nothing gets a random part of 0.
    std::vector<float> randoms;
    std::shared_ptr<ScriptedMetagameClient> client = std::make_shared<ScriptedMetagameClient>();
    ThrottleProxy proxy{client, 2000.0F, 10.0F, scheduler, [this](float min, float max) {
                            const float value = randoms.empty() ? min : randoms.front();
                            if (!randoms.empty()) randoms.erase(randoms.begin());
                            EXPECT_EQ(min, 0.0F);
                            EXPECT_EQ(max, 10.0F);
                            return value;
                        }};

    void AdvanceMs(double ms) {
        // The clock has to move before the tick, since the scheduler compares its due times with
        // it.
        now += ms / 1000.0;
        scheduler.Tick();
    }
};

TEST_F(ThrottleProxyTest, FirstSendWaitsHalfTheLatencyPlusHalfTheRandomPart) {
    // Half the latency plus half the random draw: 2000 / 2 + 4 / 2 = 1002 ms for the last row.
    const struct {
        float random;
        double delayMs;
    } cases[] = {{0.0F, 1000.0}, {10.0F, 1005.0}, {4.0F, 1002.0}};
    for (const auto& c : cases) {
        randoms = {c.random};
        ThrottleProxy fresh(client, 2000.0F, 10.0F, scheduler, [this](float, float) { return randoms.front(); });
        EXPECT_DOUBLE_EQ(fresh.NextSendDelayMs(), c.delayMs) << c.random;
    }
}

TEST_F(ThrottleProxyTest, RequestsLeaveAfterTheirDelayInOrderAndAnswersComeBackAtOnce) {
    // The first request is due at 1000 + 10 / 2 = 1005 ms and the second, on its own, at 1000 ms.
    // At 1004.5 ms neither may have left, because the second must not overtake the first.
    randoms = {10.0F, 0.0F};
    auto first = proxy.Request<TestAnswer>("metagame.a", Json::object());
    auto second = proxy.Request("metagame.b", Json::object());
    AdvanceMs(1004.5);
    EXPECT_TRUE(client->sent.empty());
    AdvanceMs(1.0);
    ASSERT_EQ(client->Routes(), (std::vector<std::string>{"metagame.a"}));
    // The clock stands still here: the answer reaches the caller without a delay of its own.
    client->Answer(0, R"({"Value": 8})");
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result().second->Value, 8);
    // The second would have left at 1000 ms, before the first: it leaves right behind it instead.
    AdvanceMs(19.0);
    EXPECT_EQ(client->sent.size(), 1u);
    // The first request left on the tick at 1005.5 ms. The second is still held 19 ms later, at
    // 1024.5 ms, and has left by 1025.5 ms.
    AdvanceMs(1.0);
    ASSERT_EQ(client->Routes(), (std::vector<std::string>{"metagame.a", "metagame.b"}));
    client->Fail(1, "500", "down");
    EXPECT_EQ(second.Result()->Code, "500");
}

TEST_F(ThrottleProxyTest, ConnectWaitsTooButPushesArriveAtOnce) {
    const auto connected = proxy.Connect("127.0.0.1", 3250);
    EXPECT_FALSE(connected.IsCompleted());
    // With no random value set, the wait is exactly 2000 / 2 = 1000 ms.
    AdvanceMs(1000.0);
    ASSERT_TRUE(connected.IsCompleted());
    EXPECT_TRUE(connected.Result());

    std::vector<int> pushes;
    proxy.Subscribe<TestAnswer>("metagame.push", [&](const TestAnswer& push) { pushes.push_back(push.Value); });
    EXPECT_TRUE(client->Push("metagame.push", R"({"Value": 3})"));
    EXPECT_EQ(pushes, (std::vector<int>{3}));
}

TEST_F(ThrottleProxyTest, ARequestStillWaitingWhenItsSchedulerEndsFailsInsteadOfHanging) {
    // A scheduler of its own, so that the test can destroy it while the request is still waiting
    // for its turn.
    auto local = std::make_unique<TaskScheduler>([this] { return now; });
    ThrottleProxy throttled(client, 2000.0F, 10.0F, *local, [](float min, float) { return min; });
    const auto request = throttled.Request("metagame.a", Json::object());
    local.reset();
    ASSERT_TRUE(request.IsCompleted());
    EXPECT_EQ(request.Result()->Code, "002");
}

TEST(ClientProxyTest, ConnectionEventsOfTheWrappedTransportReachTheProxysSubscribers) {
    auto client = std::make_shared<ScriptedMetagameClient>();
    OverrideResponseProxy overriding(client, {});
    ThrottleProxy throttled(client, 0.0F, 0.0F);
    std::vector<std::string> heard;
    // Both proxies wrap the same client, so each event is heard twice, once through each of them.
    // The casts give the list one common element type.
    for (IMetagameClient* proxy : {static_cast<IMetagameClient*>(&overriding), static_cast<IMetagameClient*>(&throttled)}) {
        proxy->OnConnected.Subscribe([&] { heard.push_back("connected"); });
        proxy->OnDisconnected.Subscribe([&](const std::string& error, const std::string&) { heard.push_back("disconnected " + error); });
        proxy->OnFailedToConnect.Subscribe([&](const std::string& error, const std::string&) { heard.push_back("failed " + error); });
        proxy->OnKicked.Subscribe([&](const std::string&, const std::string& description) { heard.push_back("kicked " + description); });
    }
    client->OnConnected.Invoke();
    client->OnDisconnected.Invoke("Unknown", "");
    client->OnFailedToConnect.Invoke("refused", "");
    client->OnKicked.Invoke("kick", "another login");
    EXPECT_EQ(heard, (std::vector<std::string>{"connected", "connected", "disconnected Unknown", "disconnected Unknown", "failed refused",
                                               "failed refused", "kicked another login", "kicked another login"}));
}

TEST(OverrideResponseProxyTest, ListedRoutesAreAnsweredWithoutTheWrappedTransport) {
    auto client = std::make_shared<ScriptedMetagameClient>();
    OverrideResponseProxy proxy(client, {{"metagame.listed", R"({"Value": 6})"}});
    const auto listed = proxy.Request<TestAnswer>("metagame.listed", Json::object());
    ASSERT_TRUE(listed.IsCompleted());
    EXPECT_EQ(listed.Result().second->Value, 6);
    // A null error is success: the untyped form is served from the table too and does not reach
    // the client.
    EXPECT_EQ(proxy.Request("metagame.listed", Json::object()).Result(), nullptr);
    EXPECT_TRUE(client->sent.empty());

    const auto passed = proxy.Request<TestAnswer>("metagame.other", Json{{"Slot", 2}});
    ASSERT_EQ(client->Routes(), (std::vector<std::string>{"metagame.other"}));
    // Requests for unlisted routes must arrive with their parameters unchanged.
    EXPECT_EQ(client->sent[0].parameters.dump(), R"({"Slot":2})");
    client->Answer(0, R"({"Value": 1})");
    EXPECT_EQ(passed.Result().second->Value, 1);
}

}  // namespace
}  // namespace torvane::MetagameClient
