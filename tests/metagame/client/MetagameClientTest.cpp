/*
 * Checks how typed and untyped requests, and typed subscriptions, turn the raw text of a transport
 * into results, errors or log lines. The scripted client keeps each request pending until the test
 * completes it by its index, and the result is read straight after that. A typed request reads the
 * text and can fail on it, while an untyped one passes on nothing but the transport's own error. A
 * bad push has no caller to tell, so it ends in a warning.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "metagame/client/IMetagameClient.h"
#include "metagame/client/ScriptedMetagameClient.h"
#include "metagame/client/TestAnswer.h"
#include "support/LogCapture.h"

namespace torvane::MetagameClient {
namespace {

using testing::ScriptedMetagameClient;
using testing::TestAnswer;

const std::string Route = "metagame.test.route";

TEST(MetagameClientTest, TypedAndUntypedRequestsReadTheTransportsResult) {
    const struct {
        const char* name;
        std::optional<std::string> text;
        const char* failCode;
        const char* typedCode;  // "" for success
        const char* untypedCode;
    } cases[] = {
        {"record", R"({"Value": 3, "Extra": true})", nullptr, "", ""},
        {"no text", std::nullopt, nullptr, "000", ""},
        {"empty object", "{}", nullptr, "", ""},
        {"not JSON", "{\"Value\": ", nullptr, "001", ""},
        {"wrong kind of value", R"({"Value": "three"})", nullptr, "001", ""},
        {"server error", std::nullopt, "500", "500", "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = std::make_shared<ScriptedMetagameClient>();
        // The typed request is sent first and has index 0, the untyped one index 1. Both get the
        // same answer below, so any difference in outcome comes from reading the text.
        auto typed = client->Request<TestAnswer>(Route, Json::object());
        auto untyped = client->Request(Route, Json::object());
        for (std::size_t i = 0; i < 2; ++i) {
            if (c.failCode) {
                client->Fail(i, c.failCode, "boom");
            } else {
                client->Answer(i, c.text);
            }
        }
        ASSERT_TRUE(typed.IsCompletedSuccessfully());
        ASSERT_TRUE(untyped.IsCompletedSuccessfully());
        const auto& [error, answer] = typed.Result();
        // An empty expected code stands for success. In either outcome one half of the pair is
        // null: the error on success, the answer on failure.
        if (std::string(c.typedCode).empty()) {
            EXPECT_EQ(error, nullptr);
            ASSERT_NE(answer, nullptr);
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->Code, c.typedCode);
            EXPECT_EQ(answer, nullptr);
        }
        if (std::string(c.untypedCode).empty()) {
            EXPECT_EQ(untyped.Result(), nullptr);
        } else {
            ASSERT_NE(untyped.Result(), nullptr);
            EXPECT_EQ(untyped.Result()->Code, c.untypedCode);
        }
    }
}

TEST(MetagameClientTest, UnreadableAnswerSaysWhereButNeverQuotesTheText) {
    auto client = std::make_shared<ScriptedMetagameClient>();
    auto typed = client->Request<TestAnswer>(Route, Json::object());
    // The text is well-formed JSON, but Value holds an array where a number is expected. The
    // message has to name the route and the field so that the mismatch can be found, yet must not
    // carry the text of Note.
    client->Answer(0, R"({"Note": "secret-token-value", "Value": [1]})");
    const auto& error = typed.Result().first;
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Code, "001");
    EXPECT_NE(error->Msg.find(Route), std::string::npos);
    EXPECT_NE(error->Msg.find("Value"), std::string::npos);
    EXPECT_EQ(error->Msg.find("secret-token-value"), std::string::npos);
}

TEST(MetagameClientTest, AFailedTransportTaskStillCompletesTheRequest) {
    auto client = std::make_shared<ScriptedMetagameClient>();
    auto typed = client->Request<TestAnswer>(Route, Json::object());
    auto untyped = client->Request(Route, Json::object());
    // The typed request's task ends with an exception and the untyped one's by cancellation.
    // Neither has a result to read, and both must still give their caller an error.
    client->sent[0].answer.SetException(std::make_exception_ptr(std::runtime_error("socket gone")));
    client->sent[1].answer.SetCanceled();
    ASSERT_NE(typed.Result().first, nullptr);
    EXPECT_EQ(typed.Result().first->Code, "002");
    ASSERT_NE(untyped.Result(), nullptr);
    EXPECT_EQ(untyped.Result()->Code, "002");
}

TEST(MetagameClientTest, MalformedPushIsLoggedAndDropped) {
    testing::LogCapture log;
    ScriptedMetagameClient client;
    std::vector<int> received;
    client.Subscribe<TestAnswer>(Route, [&](const TestAnswer& push) { received.push_back(push.Value); });
    EXPECT_TRUE(client.Push(Route, R"({"Value": 1})"));
    // Two bad pushes arrive between two good ones: the first has the wrong kind of value, the
    // second is not JSON. Neither may throw into the transport or end the subscription, so 1 and 2
    // are both received.
    EXPECT_NO_THROW(client.Push(Route, R"({"Value": "x", "Note": "secret-token-value"})"));
    EXPECT_NO_THROW(client.Push(Route, "]["));
    EXPECT_TRUE(client.Push(Route, R"({"Value": 2})"));
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Warnings().size(), 2u);
    EXPECT_TRUE(log.Contains("Dropped a malformed push on " + Route));
    EXPECT_FALSE(log.Contains("secret-token-value"));
}

}  // namespace
}  // namespace torvane::MetagameClient
