/*
 * Checks how a request settles between an answer, a failure and a cancellation. A scripted client
 * holds each request until the test answers or fails it by index, so the order of events is fixed.
 * Whichever outcome comes first is the one the caller keeps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "metagame/client/ErrorResponse.h"
#include "metagame/client/HandlerRequest.h"
#include "metagame/client/ScriptedMetagameClient.h"

#include "metagame/client/TestAnswer.h"

namespace torvane::MetagameClient {
namespace {

using testing::ScriptedMetagameClient;
using testing::TestAnswer;

// Passes no options, so the strategy given last is the one the request falls back on.
std::shared_ptr<HandlerRequest<TestAnswer>> TypedRequest() {
    return std::make_shared<HandlerRequest<TestAnswer>>("metagame.test.typed", Json::object(), std::nullopt,
                                                        MetagameErrorHandlingStrategy::Abort);
}

TEST(ErrorResponseTest, ToStringIsTheCodeABlankAndTheMessage) {
    EXPECT_EQ(ErrorResponse("000", "").ToString(), "000 ");
    EXPECT_EQ(ErrorResponse("424", "Request Canceled").ToString(), "424 Request Canceled");
}

TEST(HandlerRequestTest, WithoutOptionsItHoldsNoRetriesAndNoStrategy) {
    const auto request = TypedRequest();
    ASSERT_TRUE(request->Options().MaxRetries);
    EXPECT_EQ(*request->Options().MaxRetries, 0);
    // The options themselves stay without a strategy, while the request still reports the fallback
    // it was built with.
    EXPECT_FALSE(request->Options().ErrorHandlingStrategy);
    EXPECT_EQ(request->RemainingRetries(), 0);
    EXPECT_EQ(request->ErrorStrategy(), MetagameErrorHandlingStrategy::Abort);
}

TEST(HandlerRequestTest, CancellingTwiceCompletesTheCallerOnceWithTheCancellation) {
    const auto request = TypedRequest();
    int completions = 0;
    request->Awaitable().ContinueWith([&](const auto&) { ++completions; });
    request->Cancel();
    request->Cancel();
    EXPECT_EQ(completions, 1);
    const auto& [error, answer] = request->Awaitable().Result();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code, "424");
    EXPECT_EQ(error->Msg, "Request Canceled");
    // Error and answer exclude each other: after a cancellation the answer is null, after a
    // success the error is.
    EXPECT_EQ(answer, nullptr);
}

TEST(HandlerRequestTest, CancellingAfterTheAnswerKeepsTheAnswer) {
    auto client = std::make_shared<ScriptedMetagameClient>();
    const auto request = TypedRequest();
    const auto made = request->MakeRequest(client);
    client->Answer(0, R"({"Value": 7})");
    // The request is already complete, so this has to leave both the client's task and the
    // caller's result as they are.
    request->Cancel();
    ASSERT_TRUE(made.IsCompletedSuccessfully());
    EXPECT_EQ(made.Result(), nullptr);
    const auto& [error, answer] = request->Awaitable().Result();
    EXPECT_EQ(error, nullptr);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Value, 7);
}

TEST(HandlerRequestTest, AnAnswerAfterTheCancellationIsNotTheHandlers) {
    auto client = std::make_shared<ScriptedMetagameClient>();
    const auto request =
        std::make_shared<HandlerRequest<>>("metagame.test.plain", Json::object(), std::nullopt, MetagameErrorHandlingStrategy::Abort);
    const auto made = request->MakeRequest(client);
    request->Cancel();
    // The failure arrives for a request that is already cancelled, so the caller still sees 424
    // and not 500.
    client->Fail(0, "500", "late");
    EXPECT_TRUE(made.IsCanceled());
    ASSERT_TRUE(request->Awaitable().Result());
    EXPECT_EQ(request->Awaitable().Result()->Code, "424");
}

}  // namespace
}  // namespace torvane::MetagameClient
