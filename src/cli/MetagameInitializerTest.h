#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "metagame/client/IMetagameClient.h"
#include "metagame/client/IMetagameRequestHandler.h"

namespace torvane {

// The profile answer the test screen reads from authentication.
struct UserProfileResponse {
    struct Profile {
        std::string name;
        std::int32_t softCurrency = 0;
        std::int32_t hardCurrency = 0;
        bool paying = false;
        std::int32_t xp = 0;
        std::int32_t level = 0;
        std::int32_t elo = 0;
        float trueElo = 0.0f;
        std::int32_t score = 0;
        std::int32_t rank = 0;
        std::int32_t league = 0;
        std::int32_t battles = 0;
        std::int32_t wins = 0;
        std::int32_t loses = 0;
        std::int32_t kills = 0;
        std::int32_t deaths = 0;
        std::int32_t distanceRun = 0;
        std::optional<DateTime> updatedAt;
        DateTime vipExpiration;
    };
    struct Response {
        Profile player;
    };
    Response response;
};

// The metagame client's test screen as a command: each call drives the client by hand and
// prints what came back. "connect" connects to the server and authenticates with the test
// token, keeping a request handler over a throttled client; "connect-offline" connects an
// offline client that answers authentication from a canned answer and keeps no handler;
// "request-queue", "request-queue-no-response" and "request-off-queue" send the configuration
// hash of "league" through the kept handler; "disconnect" disconnects the current client. A
// connection's authentication answer is shown whatever it is; a refused one fails "connect".
// Main thread only; the calls run the main loop while they wait.
class MetagameInitializerTest {
public:
    struct HashResponse {
        std::string hash;
    };

    static constexpr std::string_view DefaultTestToken = "6f1c2a9e-3b7d-4e85-9a41-0d2c7e5b8f36";
    // Latency and variance of the throttle between the handler and the client, in milliseconds.
    static constexpr float ThrottleLatency = 2000.0f;
    static constexpr float ThrottleVariance = 10.0f;

    MetagameInitializerTest(std::string host, int port, std::string testToken);
    ~MetagameInitializerTest();
    MetagameInitializerTest(const MetagameInitializerTest&) = delete;
    MetagameInitializerTest& operator=(const MetagameInitializerTest&) = delete;

    static bool IsCall(const std::string& call);
    // Every call the test screen can make, in its order.
    static std::vector<std::string> AllCalls();
    // Connect, the three requests, disconnect.
    static std::vector<std::string> DefaultCalls();

    // Makes the calls in order, each after the previous one ended; 0 when every call succeeded,
    // 1 after the first that failed.
    int Run(const std::vector<std::string>& calls, std::ostream& out, std::ostream& err);

private:
    bool Connect(std::ostream& out, std::ostream& err);
    bool ConnectOffline(std::ostream& out, std::ostream& err);
    bool Request(const std::string& call, std::ostream& out, std::ostream& err);
    bool Disconnect(std::ostream& out);

    std::string _host;
    int _port = 0;
    std::string _testToken;
    std::shared_ptr<MetagameClient::IMetagameClient> _client;
    std::shared_ptr<MetagameClient::IMetagameRequestHandler> _requestHandler;
};

}  // namespace torvane

template <>
struct torvane::JsonMap<torvane::UserProfileResponse::Profile> {
    using T = torvane::UserProfileResponse::Profile;
    static constexpr auto Fields() {
        return std::tuple{Field("name", &T::name),
                          Field("softCurrency", &T::softCurrency),
                          Field("hardCurrency", &T::hardCurrency),
                          Field("paying", &T::paying),
                          Field("xp", &T::xp),
                          Field("level", &T::level),
                          Field("elo", &T::elo),
                          Field("trueElo", &T::trueElo),
                          Field("score", &T::score),
                          Field("rank", &T::rank),
                          Field("league", &T::league),
                          Field("battles", &T::battles),
                          Field("wins", &T::wins),
                          Field("loses", &T::loses),
                          Field("kills", &T::kills),
                          Field("deaths", &T::deaths),
                          Field("distanceRun", &T::distanceRun),
                          Field("updatedAt", &T::updatedAt),
                          Field("vipExpiration", &T::vipExpiration)};
    }
};

template <>
struct torvane::JsonMap<torvane::UserProfileResponse::Response> {
    static constexpr auto Fields() { return std::tuple{Field("player", &torvane::UserProfileResponse::Response::player)}; }
};

template <>
struct torvane::JsonMap<torvane::UserProfileResponse> {
    static constexpr auto Fields() { return std::tuple{Field("response", &torvane::UserProfileResponse::response)}; }
};

template <>
struct torvane::JsonMap<torvane::MetagameInitializerTest::HashResponse> {
    static constexpr auto Fields() { return std::tuple{Field("hash", &torvane::MetagameInitializerTest::HashResponse::hash)}; }
};
