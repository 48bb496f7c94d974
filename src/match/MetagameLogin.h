#pragma once

#include <memory>
#include <string>

#include "config/database/ConfigDatabase.h"
#include "foundation/tasks/Task.h"
#include "metagame/client/IMetagameClient.h"
#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/profile/AccessTokenKeychain.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/AuthenticationProvider.h"
#include "metagame/providers/ChestProvider.h"
#include "metagame/providers/MatchProvider.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/providers/RankingProvider.h"
#include "metagame/providers/StoreProvider.h"
#include "metagame/store/Store.h"
#include "services/TorvaneAnalytics.h"

namespace torvane {

// What a successful login leaves behind: the connection with its request handler and
// providers, the player's profile built from the login answer, and the store that sells to it.
struct MetagameSession {
    std::shared_ptr<MetagameClient::IMetagameClient> client;
    std::shared_ptr<MetagameClient::MetagameRequestHandler> handler;
    std::shared_ptr<MatchProvider> matchProvider;
    std::shared_ptr<ProfileProvider> profileProvider;
    std::shared_ptr<RankingProvider> rankingProvider;
    std::shared_ptr<StoreProvider> storeProvider;
    std::shared_ptr<ChestProvider> chestProvider;
    std::shared_ptr<PrivateProfile> profile;
    std::shared_ptr<Store::Store> store;
    // No access token was kept before: the server made the account.
    bool firstLogin = false;
};

// One login against the metagame server, step by step as the game's login loop makes an
// attempt: connect, authenticate with the kept access token (none on the first login, when the
// server makes the account), fetch the configuration hashes and load the configuration with
// them, build the profile, keep the answer's token in the keychain. Each step reports its
// analytics event. Unlike the game's loop it makes one attempt and says why it failed; a caller
// that wants to retry calls Login again with a fresh client.
//
// Main thread only; the client is driven by the main loop, so the task completes only while
// frames run. The login must outlive its task.
class MetagameLogin {
public:
    enum class Failure {
        None,
        // No connection could be made.
        Unreachable,
        // The server answered the login with an error.
        Refused,
        // The server dropped the player while logging in.
        Kicked,
        // The connection ended while logging in.
        Disconnected,
        // The server asks for a newer client ("No available servers").
        UpdateRequired,
        // The configuration or the login answer cannot be used.
        Unusable,
    };

    struct Result {
        Failure failure = Failure::None;
        // Why, naming the server's address; empty on success.
        std::string message;
        std::shared_ptr<MetagameSession> session;
    };

    MetagameLogin(std::shared_ptr<MetagameClient::IMetagameClient> client, AccessTokenKeychain keychain,
                  std::shared_ptr<ITorvaneAnalytics> analytics, std::shared_ptr<ConfigDatabase> config);
    ~MetagameLogin();
    MetagameLogin(const MetagameLogin&) = delete;
    MetagameLogin& operator=(const MetagameLogin&) = delete;

    Task<Result> Login(std::string host, int port);

    // The error text that asks for a newer client.
    static bool MeetsForceUpdateCondition(const MetagameClient::ErrorResponse& error);

private:
    struct Ended {
        bool kicked = false;
        bool disconnected = false;
        std::string reason;
    };

    Result Fail(Failure failure, std::string message) const;
    // A failed request that came from a lost connection: says how it was lost.
    Task<Result> FailRequest(const std::string& step, MetagameClient::ErrorResponsePtr error, std::string address);

    std::shared_ptr<MetagameClient::IMetagameClient> _client;
    AccessTokenKeychain _keychain;
    std::shared_ptr<ITorvaneAnalytics> _analytics;
    std::shared_ptr<ConfigDatabase> _config;
    std::shared_ptr<Ended> _ended = std::make_shared<Ended>();
    std::string _connectFailure;
    bool _tlsFailed = false;
    std::uint64_t _failedHandler = 0;
    std::uint64_t _kickedHandler = 0;
    std::uint64_t _disconnectedHandler = 0;
};

}  // namespace torvane
