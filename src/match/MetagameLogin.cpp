/*
 * Runs one login as a coroutine that fills a session step by step and hands it over only when
 * every step has succeeded. Client events and request errors arrive separately: event handlers
 * record why a connection failed or ended, and the failure paths combine those records with the
 * request's error to pick a Failure and its message. Order matters, since the configuration must
 * be loaded before the profile is built over it, and the keychain is written only after that.
 */
#include "match/MetagameLogin.h"

#include <chrono>
#include <exception>
#include <map>
#include <utility>

#include "services/ProfileAnalytics.h"

namespace torvane {

namespace {

using MetagameClient::ErrorResponse;
using MetagameClient::ErrorResponsePtr;

constexpr std::string_view NoAvailableServers = "No available servers";
// The lost connection's own event follows its failed requests within the same frame.
constexpr auto ConnectionEventWait = std::chrono::milliseconds(50);

std::string Address(const std::string& host, int port) { return host + ":" + std::to_string(port); }

// Tells a request that failed for want of a connection from one the server answered with an error.
bool FromLostConnection(const ErrorResponse& error) { return error.Code == ErrorResponse::NotConnectedCode; }

}  // namespace

MetagameLogin::MetagameLogin(std::shared_ptr<MetagameClient::IMetagameClient> client, AccessTokenKeychain keychain,
                             std::shared_ptr<ITorvaneAnalytics> analytics, std::shared_ptr<ConfigDatabase> config)
    : _client(std::move(client)), _keychain(std::move(keychain)), _analytics(std::move(analytics)), _config(std::move(config)) {
    // The kick and disconnect handlers capture this shared record instead of the login itself.
    // Login never clears its flags, so they describe a single connection.
    auto ended = _ended;
    _failedHandler = _client->OnFailedToConnect.Subscribe([this](const std::string& error, const std::string& description) {
        _connectFailure = description.empty() ? error : description;
        // Only this exact error code adds the TLS hint to the Unreachable message.
        _tlsFailed = error == "TlsError";
    });
    _kickedHandler = _client->OnKicked.Subscribe([ended](const std::string& error, const std::string& description) {
        ended->kicked = true;
        ended->reason = description.empty() ? error : description;
    });
    _disconnectedHandler = _client->OnDisconnected.Subscribe([ended](const std::string& error, const std::string& description) {
        ended->disconnected = true;
        ended->reason = description.empty() ? error : description;
    });
}

MetagameLogin::~MetagameLogin() {
    // This handler captures the login itself, so it must be gone before the members it writes to
    // are destroyed.
    _client->OnFailedToConnect.Unsubscribe(_failedHandler);
    _client->OnKicked.Unsubscribe(_kickedHandler);
    _client->OnDisconnected.Unsubscribe(_disconnectedHandler);
}

// The whole message must match; a longer text that merely contains it counts as an ordinary error.
bool MetagameLogin::MeetsForceUpdateCondition(const ErrorResponse& error) { return error.Msg == NoAvailableServers; }

MetagameLogin::Result MetagameLogin::Fail(Failure failure, std::string message) const {
    Result result;
    result.failure = failure;
    result.message = std::move(message);
    return result;
}

// The error must not be null. The step is held by reference across the wait, so callers await this
// call in the same expression that creates the text.
Task<MetagameLogin::Result> MetagameLogin::FailRequest(const std::string& step, ErrorResponsePtr error, std::string address) {
    // The request can fail before the event that explains it, so the wait gives the handlers time
    // to set a flag. It is skipped when one is already set.
    if (FromLostConnection(*error) && !_ended->kicked && !_ended->disconnected) co_await ConnectionEventWait;
    // A kick is tested first, so it wins when both flags are set.
    if (_ended->kicked)
        co_return Fail(Failure::Kicked, "the metagame server at " + address + " dropped the player " + step + ": " + _ended->reason);
    // A not-connected error still counts as Disconnected if no event came within the wait; an
    // error with another code and no flag set falls through to Refused.
    if (_ended->disconnected || FromLostConnection(*error)) {
        co_return Fail(Failure::Disconnected, "the connection to the metagame server at " + address + " ended " + step);
    }
    co_return Fail(Failure::Refused, "the metagame server at " + address + " refused " + step + ": " + error->ToString());
}

// Host and port are taken by value so that the coroutine owns them across its suspensions.
Task<MetagameLogin::Result> MetagameLogin::Login(std::string host, int port) {
    const std::string address = Address(host, port);
    const std::optional<UniqueId> kept = _keychain.GetKeychain();
    const UniqueId token = kept.value_or(UniqueId::Empty);

    _analytics->StartConnection();
    auto session = std::make_shared<MetagameSession>();
    session->client = _client;
    session->handler = MetagameClient::MetagameRequestHandler::Create(_client);
    AuthenticationProvider authentication(session->handler);
    session->matchProvider = std::make_shared<MatchProvider>(session->handler);
    session->profileProvider = std::make_shared<ProfileProvider>(session->handler);
    session->rankingProvider = std::make_shared<RankingProvider>(session->handler);
    session->storeProvider = std::make_shared<StoreProvider>(session->handler);
    session->chestProvider = std::make_shared<ChestProvider>(session->handler);
    // Taken from the optional, because the token has already been replaced by UniqueId::Empty when
    // none was kept.
    session->firstLogin = !kept.has_value();

    // Cleared before connecting so that the message below can only quote this attempt's failure.
    _connectFailure.clear();
    _tlsFailed = false;
    if (!co_await _client->Connect(host, port)) {
        // The access token travels over TLS to every host but this machine's own.
        const std::string tlsHint = _tlsFailed ? " (a metagame server not on this machine is reached over TLS: start torvane-metagame "
                                                 "with --tls-cert FILE --tls-key FILE, and let the client trust that certificate "
                                                 "through SSL_CERT_FILE)"
                                               : "";
        co_return Fail(Failure::Unreachable,
                       "no metagame server at " + address + (_connectFailure.empty() ? "" : ": " + _connectFailure) + tlsHint);
    }
    _analytics->ClientFirstConnect();
    _analytics->ClientConnect();

    auto [authError, answer] = co_await authentication.AuthenticateUser(token);
    if (authError) {
        // Tested before FailRequest, which would report the same answer as Refused.
        if (MeetsForceUpdateCondition(*authError)) {
            co_return Fail(Failure::UpdateRequired, "the metagame server at " + address + " asks for a newer client");
        }
        co_return co_await FailRequest("the login", authError, address);
    }
    _analytics->Authenticate();

    auto [hashError, hashes] = co_await authentication.GetConfigHashes(ConfigDatabase::ConfigFilesNames());
    if (hashError) co_return co_await FailRequest("the configuration hashes", hashError, address);
    std::map<std::string, std::string> serverHashes;
    // If a file is listed twice, emplace keeps its first hash.
    for (const auto& [file, hash] : hashes->Hashes) serverHashes.emplace(file, hash);
    try {
        co_await _config->Load(std::move(serverHashes));
    } catch (const std::exception& error) {
        co_return Fail(Failure::Unusable,
                       std::string("the configuration of the metagame server at ") + address + " cannot be loaded: " + error.what());
    }

    try {
        // The answer is moved into the profile and must not be read afterwards; the token saved
        // below therefore comes from the profile.
        session->profile = std::make_shared<PrivateProfile>(std::move(*answer), std::make_shared<ProfileAnalytics>(_analytics), _config);
    } catch (const std::exception& error) {
        co_return Fail(Failure::Unusable,
                       std::string("the login answer of the metagame server at ") + address + " is not a usable profile: " + error.what());
    }
    // A failure in any earlier step returns before this, leaving the keychain as it was.
    _keychain.SaveKeychain(session->profile->AccessToken());
    session->store = std::make_shared<Store::Store>(*session->profile);
    Result result;
    result.session = std::move(session);
    co_return result;
}

}  // namespace torvane
