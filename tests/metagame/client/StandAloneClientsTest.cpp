/*
 * Checks the two clients that work without a server: one answers from a table of canned texts, the
 * other refuses everything. Their tasks are already complete when they are returned, so the tests
 * read results directly, with no clock or scripted answer. The offline client is also run behind
 * the request handler, to show that the queue copes with answers that are there at once.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/client/NullMetagameClient.h"
#include "metagame/client/OfflineMetagameClient.h"
#include "metagame/client/TestAnswer.h"

namespace torvane::MetagameClient {
namespace {

using testing::TestAnswer;

// One text for each way of reading: complete, without Value, and not JSON.
const std::map<std::string, std::string> Canned{
    {"metagame.test.full", R"({"Value": 4, "Note": "canned"})"},
    {"metagame.test.partial", R"({"Note": "only a note"})"},
    {"metagame.test.broken", "not JSON at all"},
};

TEST(OfflineMetagameClientTest, AnswersFromItsTableBeforeAndAfterConnecting) {
    OfflineMetagameClient client(Canned);
    EXPECT_FALSE(client.IsConnected());
    // The pass without a connection has to come first, because both passes share one client and it
    // stays connected afterwards.
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "after Connect" : "before Connect");
        if (connected) {
            const auto connect = client.Connect("ignored", 0);
            ASSERT_TRUE(connect.IsCompleted());
            EXPECT_TRUE(connect.Result());
        }
        const auto full = client.Request<TestAnswer>("metagame.test.full", Json::object());
        ASSERT_TRUE(full.IsCompleted());
        EXPECT_EQ(full.Result().first, nullptr);
        EXPECT_EQ(full.Result().second->Value, 4);

        const auto partial = client.Request<TestAnswer>("metagame.test.partial", Json::object()).Result();
        // The text has no Value, so the field keeps its default of 0 and the request still
        // succeeds.
        EXPECT_EQ(partial.second->Value, 0);
        EXPECT_EQ(partial.second->Note, "only a note");

        // An untyped request never reads the canned text.
        EXPECT_EQ(client.Request("metagame.test.broken", Json::object()).Result(), nullptr);
        EXPECT_EQ(client.Request<TestAnswer>("metagame.test.broken", Json::object()).Result().first->Code, "001");

        // A route missing from the table fails both kinds of request. The text is the code, a
        // space and the message, so an empty message leaves "000 " with the space at its end.
        for (const auto& error : {client.Request("metagame.test.unknown", Json::object()).Result(),
                                  client.Request<TestAnswer>("metagame.test.unknown", Json::object()).Result().first}) {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->ToString(), "000 ");
        }
    }
    client.Disconnect();
    client.ForceDisconnect();
    // Neither kind of disconnect takes the offline client down.
    EXPECT_TRUE(client.IsConnected());
}

TEST(OfflineMetagameClientTest, CarriesAThousandQueuedRequestsThroughTheHandler) {
    auto client = std::make_shared<OfflineMetagameClient>(Canned);
    client->Connect("", 0);
    auto handler = MetagameRequestHandler::Create(client);
    int answered = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each answer is available at once, so the count can be checked right after the loop
        // without waiting for anything.
        handler->Request<TestAnswer>("metagame.test.full", Json::object()).ContinueWith([&](const auto& done) {
            if (done.Result().second && done.Result().second->Value == 4) ++answered;
        });
    }
    EXPECT_EQ(answered, 1000);
}

TEST(NullMetagameClientTest, NeverConnectsAndFailsEveryRequestWithAnEmptyError) {
    NullMetagameClient client;
    int events = 0;
    client.OnConnected.Subscribe([&] { ++events; });
    client.OnFailedToConnect.Subscribe([&](const std::string&, const std::string&) { ++events; });
    // Connect reports false through its result alone; the count checked at the end shows that no
    // event for a failed connect is raised.
    EXPECT_FALSE(client.Connect("127.0.0.1", 3250).Result());
    EXPECT_FALSE(client.IsConnected());
    const auto typed = client.Request<TestAnswer>("metagame.test.full", Json::object()).Result();
    ASSERT_NE(typed.first, nullptr);
    EXPECT_EQ(typed.first->Code, "");
    EXPECT_EQ(typed.first->Msg, "");
    EXPECT_EQ(typed.second, nullptr);
    const auto untyped = client.Request("metagame.test.full", Json::object()).Result();
    ASSERT_NE(untyped, nullptr);
    // Code and message are both empty, which leaves just the space between them.
    EXPECT_EQ(untyped->ToString(), " ");
    client.Subscribe<TestAnswer>("metagame.push", [&](const TestAnswer&) { ++events; });
    client.ForceDisconnect();
    EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace torvane::MetagameClient
