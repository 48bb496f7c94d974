/*
 * Sends real HTTP requests to the create-match handler on the local machine and compares the
 * answer with what is raised afterwards. Accepted requests are queued for the main thread, so
 * nothing is raised until a test runs the dispatcher.
 */
#include "server/MatchHttpHandler.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "foundation/tasks/MainThreadDispatcher.h"

namespace torvane {
namespace {

// The callback is set before the server starts, so no request can arrive without one. Port 0 lets
// the system pick a free port, which StartServer returns.
struct Listener {
    Listener() {
        handler.OnCreateMatchRequest = [this](const MatchHttpHandler::CreateMatchRequest& request) { raised.push_back(request); };
        port = handler.StartServer("127.0.0.1", 0);
    }
    // Joins status and body, so "200 200" is status 200 with the body 200.
    std::string Post(const std::string& body) {
        httplib::Client client("127.0.0.1", port);
        const auto answer = client.Post(MatchHttpHandler::Path, body, "application/json");
        return answer ? std::to_string(answer->status) + " " + answer->body : "no answer";
    }
    std::vector<MatchHttpHandler::CreateMatchRequest> raised;
    MatchHttpHandler handler;
    int port = 0;
};

TEST(MatchHttpHandler, AcceptedBodyIsAnsweredBeforeItIsRaisedOnTheMainThread) {
    Listener listener;
    ASSERT_GT(listener.port, 0);
    EXPECT_EQ(listener.Post(R"({"playerProfiles":["a","b"],"trackID":"t","matchID":"m"})"), "200 200");
    // The answer has already arrived here, yet nothing is raised: the sender never waits for the
    // match to be created.
    EXPECT_TRUE(listener.raised.empty());
    MainThreadDispatcher::Instance().Update(0.0);
    ASSERT_EQ(listener.raised.size(), 1u);
    EXPECT_EQ(listener.raised[0].playerProfiles, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(listener.raised[0].ToString(), R"({"playerProfiles":["a","b"],"trackID":"t","matchID":"m"})");
}

TEST(MatchHttpHandler, BadBodiesAnswer500AndTheListenerKeepsServing) {
    Listener listener;
    for (const std::string& body : {std::string(), std::string("{not json"), std::string(R"({"playerProfiles":"x"})"),
                                    std::string(R"([1,2])"), std::string(MatchHttpHandler::MaximumBodyBytes + 1, ' ')}) {
        // Skips the three status digits and the space, so the comparison covers the body alone.
        EXPECT_EQ(listener.Post(body).substr(4), "500") << body.substr(0, 30);
    }
    EXPECT_EQ(listener.Post(R"({"matchID":"m"})"), "200 200");
    MainThreadDispatcher::Instance().Update(0.0);
    // One entry in total shows that none of the five bad bodies was queued, and that a body with
    // only a match id is accepted.
    EXPECT_EQ(listener.raised.size(), 1u);
}

}  // namespace
}  // namespace torvane
