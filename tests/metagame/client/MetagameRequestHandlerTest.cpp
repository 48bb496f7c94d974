/*
 * Pins down when MetagameRequestHandler lets a request out and what becomes of the others when one
 * fails. Requests go in through the handler and show up in the scripted client's list once they
 * are sent; Answer or Fail on an index then moves the queue on. Queued requests leave one at a
 * time, those off the queue at once. A failed request keeps its own code, while those cancelled
 * along with it, or by the end of the handler, get "424".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/client/ScriptedMetagameClient.h"
#include "metagame/client/TestAnswer.h"
#include "support/LogCapture.h"

namespace torvane::MetagameClient {
namespace {

using testing::ScriptedMetagameClient;
using testing::TestAnswer;

// Counts how often each caller's task completed and keeps the last error.
struct Outcome {
    // Counted rather than flagged, so that a caller completed twice is noticed as well as one
    // never completed.
    int completions = 0;
    ErrorResponsePtr error;
    // A task that is still pending also reads as "success", because its error is null too. Check
    // completions where that difference matters.
    std::string Code() const { return error ? error->Code : "success"; }
};

class MetagameRequestHandlerTest : public ::testing::Test {
protected:
    // Declared before the handler because members are initialised in order and the handler is
    // created from it.
    std::shared_ptr<ScriptedMetagameClient> client = std::make_shared<ScriptedMetagameClient>();
    std::shared_ptr<MetagameRequestHandler> handler = MetagameRequestHandler::Create(client);
    // Route and error code of each abort, in the order they were raised.
    std::vector<std::pair<std::string, std::string>> aborts;

    void SetUp() override {
        handler->AbortCallback.Subscribe([this](const std::shared_ptr<IHandlerRequest>& request, const ErrorResponsePtr& error) {
            aborts.emplace_back(request->Route(), error->Code);
        });
    }

    std::shared_ptr<Outcome> Queue(const std::string& route) { return Watch(handler->Request(route, Json::object())); }
    std::shared_ptr<Outcome> OffQueue(const std::string& route) { return Watch(handler->RequestOffQueue(route, Json::object())); }

public:
    // Public and static so that the strategy test, which does not use the fixture, can call it.
    // The continuation shares ownership of the outcome, so a late completion can still be counted
    // after the caller has let go of it.
    static std::shared_ptr<Outcome> Watch(const Task<ErrorResponsePtr>& task) {
        auto outcome = std::make_shared<Outcome>();
        task.ContinueWith([outcome](const Task<ErrorResponsePtr>& done) {
            ++outcome->completions;
            outcome->error = done.Result();
        });
        return outcome;
    }
};

TEST_F(MetagameRequestHandlerTest, QueuedRequestsLeaveOneAtATimeInOrder) {
    const auto first = Queue("metagame.a");
    const auto second = Queue("metagame.b");
    EXPECT_EQ(client->Routes(), (std::vector<std::string>{"metagame.a"}));
    // The answer to the first request is what sends the second; until then it has no index in the
    // client.
    client->Answer(0);
    EXPECT_EQ(first->completions, 1);
    EXPECT_EQ(client->Routes(), (std::vector<std::string>{"metagame.a", "metagame.b"}));
    // An answer without text is still a success for an untyped request.
    client->Answer(1, std::nullopt);
    EXPECT_EQ(second->Code(), "success");
    EXPECT_TRUE(aborts.empty());
}

TEST_F(MetagameRequestHandlerTest, AFailedQueuedRequestCancelsTheRestAndAbortsOnce) {
    std::vector<std::string> events;
    handler->OnRequestError.Subscribe([&](const std::shared_ptr<IHandlerRequest>&, const std::string& message, const std::string& code) {
        events.push_back(message + "|" + code);
    });
    const auto failed = Queue("metagame.a");
    const auto waiting = {Queue("metagame.b"), Queue("metagame.c")};
    // The failed request reports 408, the two behind it 424, and the abort callback runs once,
    // with the route and code of the request that failed.
    client->Fail(0, "408", "Request timeout");
    EXPECT_EQ(failed->completions, 1);
    EXPECT_EQ(failed->Code(), "408");
    for (const auto& outcome : waiting) {
        EXPECT_EQ(outcome->completions, 1);
        EXPECT_EQ(outcome->Code(), "424");
        EXPECT_EQ(outcome->error->Msg, "Request Canceled");
    }
    EXPECT_EQ(aborts, (std::vector<std::pair<std::string, std::string>>{{"metagame.a", "408"}}));
    EXPECT_EQ(events, (std::vector<std::string>{"Request timeout|408"}));
    // The queue is empty: the next request leaves at once.
    Queue("metagame.d");
    EXPECT_EQ(client->Routes().back(), "metagame.d");
}

TEST_F(MetagameRequestHandlerTest, OffQueueRequestsNeitherWaitForNorStopTheQueue) {
    const auto queued = Queue("metagame.a");
    // The login gets index 1 because it leaves while metagame.a is still unanswered.
    const auto offQueue = OffQueue("metagame.login");
    EXPECT_EQ(client->Routes(), (std::vector<std::string>{"metagame.a", "metagame.login"}));
    client->Fail(1, "500", "down");
    EXPECT_EQ(offQueue->Code(), "500");
    EXPECT_TRUE(aborts.empty());
    EXPECT_EQ(client->forcedDisconnects, 0);
    // Queued after the failure and still behind metagame.a, so it leaves only when index 0 is
    // answered.
    Queue("metagame.b");
    client->Answer(0);
    EXPECT_EQ(queued->Code(), "success");
    EXPECT_EQ(client->Routes().back(), "metagame.b");
}

TEST_F(MetagameRequestHandlerTest, QueuedWhileDisconnectedFailsAtOnce) {
    client->connected = false;
    const auto outcome = Queue("metagame.a");
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->Code(), "503");
    EXPECT_TRUE(client->sent.empty());
    // The refused request aborts like a failed one although it was never sent.
    EXPECT_EQ(aborts, (std::vector<std::pair<std::string, std::string>>{{"metagame.a", "503"}}));
    client->connected = true;
    // Only metagame.b is sent after the connection returns, which shows that the refused request
    // was not kept in the queue.
    Queue("metagame.b");
    EXPECT_EQ(client->Routes(), (std::vector<std::string>{"metagame.b"}));
}

TEST_F(MetagameRequestHandlerTest, AnUnreadableTypedAnswerFailsItsRequestAndTheQueueGoesOn) {
    auto typed = handler->Request<TestAnswer>("metagame.open", Json::object());
    const auto waiting = Queue("metagame.b");
    // The transport succeeds here, but Value is an object and cannot be read as a number. That
    // counts as a failure of the request, so the one waiting behind it is cancelled.
    client->Answer(0, R"({"Value": {}})");
    ASSERT_TRUE(typed.IsCompleted());
    EXPECT_EQ(typed.Result().first->Code, "001");
    EXPECT_EQ(typed.Result().second, nullptr);
    EXPECT_EQ(waiting->Code(), "424");
    EXPECT_EQ(aborts.size(), 1u);
    const auto next = Queue("metagame.c");
    // Index 1 is metagame.c, since metagame.b was cancelled before it was sent.
    client->Answer(1);
    EXPECT_EQ(next->Code(), "success");
}

TEST_F(MetagameRequestHandlerTest, DroppingTheHandlerCancelsWhatItHoldsAndDropsLateAnswers) {
    const auto underWay = Queue("metagame.a");
    const auto waiting = Queue("metagame.b");
    // Gives up the test's reference to the handler. The request under way and the waiting one are
    // both cancelled at this point, without an answer from the transport.
    handler.reset();
    EXPECT_EQ(underWay->Code(), "424");
    EXPECT_EQ(waiting->Code(), "424");
    // The client still holds the pending request, so an answer can arrive after the handler has
    // gone. It must neither complete the caller again nor replace the 424, and it must not send
    // metagame.b.
    client->Answer(0);
    EXPECT_EQ(underWay->completions, 1);
    EXPECT_EQ(underWay->Code(), "424");
    EXPECT_EQ(client->sent.size(), 1u);
}

TEST_F(MetagameRequestHandlerTest, ACallerThatQueuesOnCompletionIsServedInOrder) {
    std::vector<std::string> done;
    handler->Request("metagame.a", Json::object()).ContinueWith([&](const Task<ErrorResponsePtr>&) {
        done.push_back("a");
        // Runs while metagame.b is already waiting, so metagame.c has to line up behind it. The
        // indices answered below rely on this: 0 is a, 1 is b and 2 is c.
        handler->Request("metagame.c", Json::object()).ContinueWith([&](const Task<ErrorResponsePtr>&) { done.push_back("c"); });
    });
    handler->Request("metagame.b", Json::object()).ContinueWith([&](const Task<ErrorResponsePtr>&) { done.push_back("b"); });
    client->Answer(0);
    client->Answer(1);
    client->Answer(2);
    EXPECT_EQ(client->Routes(), (std::vector<std::string>{"metagame.a", "metagame.b", "metagame.c"}));
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(MetagameRequestHandlerStrategyTest, QueuedFailureFollowsTheRequestsStrategy) {
    testing::LogCapture log;
    // Each row fails the first of three queued requests with the given code and no message.
    // Recover depends on that code: "5000" contains 500 and counts as a server error, which
    // aborts, while "408" does not and forces a disconnect. The 9 in the last row lies outside the
    // named strategies and must behave like an abort.
    const struct {
        const char* name;
        MetagameErrorHandlingStrategy strategy;
        const char* code;
        bool aborted;
        bool forcedDisconnect;
        // The fate of the request queued right behind the failed one: cancelled, or sent.
        const char* second;
    } cases[] = {
        {"abort", MetagameErrorHandlingStrategy::Abort, "408", true, false, "424"},
        {"retry resets the queue", MetagameErrorHandlingStrategy::Retry, "408", false, true, "424"},
        {"recover from a server error", MetagameErrorHandlingStrategy::Recover, "5000", true, false, "424"},
        {"recover from a network error", MetagameErrorHandlingStrategy::Recover, "408", false, true, "424"},
        {"none goes on", MetagameErrorHandlingStrategy::None, "408", false, false, "sent"},
        {"unknown aborts", static_cast<MetagameErrorHandlingStrategy>(9), "408", true, false, "424"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = std::make_shared<ScriptedMetagameClient>();
        auto handler = MetagameRequestHandler::Create(client);
        int aborts = 0;
        handler->AbortCallback.Subscribe([&](const std::shared_ptr<IHandlerRequest>&, const ErrorResponsePtr&) { ++aborts; });
        // Built by hand because the strategy is an argument of the request itself. The two
        // requests behind it go through Request.
        handler->AddRequestToQueue(std::make_shared<HandlerRequest<>>("metagame.a", Json::object(), std::nullopt, c.strategy));
        const auto second = MetagameRequestHandlerTest::Watch(handler->Request("metagame.b", Json::object()));
        const auto third = MetagameRequestHandlerTest::Watch(handler->Request("metagame.c", Json::object()));
        client->Fail(0, c.code);
        EXPECT_EQ(aborts, c.aborted ? 1 : 0);
        EXPECT_EQ(client->forcedDisconnects, c.forcedDisconnect ? 1 : 0);
        if (std::string(c.second) == "sent") {
            // Sent but not yet answered, so the second request is still pending.
            EXPECT_EQ(second->completions, 0);
            EXPECT_EQ(client->Routes().back(), "metagame.b");
        } else {
            EXPECT_EQ(second->Code(), c.second);
        }
        // A reset keeps the newest request, not started; the end of the handler cancels it.
        EXPECT_EQ(third->completions, c.aborted ? 1 : 0);
        handler.reset();
        EXPECT_EQ(third->completions, 1);
        // With None the first two requests were sent. In the other rows it was the first alone, so
        // the request kept by a reset never leaves either.
        EXPECT_EQ(client->Routes().size(), std::string(c.second) == "sent" ? 2u : 1u);
    }
    // Comes from the last row; the log is captured across the whole loop.
    EXPECT_TRUE(log.HasLine(platform::engine::LogType::Error,
                            "[Game] <MetagameClientQueue> Unknown error handling strategy for queued request metagame.a Defaults"));
}

TEST(MetagameRequestHandlerServerErrorTest, AnyMessageOrA500Or400CodeIsAServerError) {
    const struct {
        const char* message;
        const char* code;
        bool serverError;
    } cases[] = {
        {"", "500", true}, {"", "400", true}, {"", "15003", true}, {"", "4001", true}, {"", "408", false},
        {"", "", false},   {"x", "", true},   {"x", "200", true},  {"", "000", false},
    };
    for (const auto& c : cases) {
        // A code counts when it contains 500 or 400 anywhere: "15003" has 500 in its middle and
        // "4001" starts with 400. Any message is enough on its own, even with the code "200".
        EXPECT_EQ(MetagameRequestHandler::IsServerError(c.message, c.code), c.serverError) << c.message << "/" << c.code;
    }
}

}  // namespace
}  // namespace torvane::MetagameClient
