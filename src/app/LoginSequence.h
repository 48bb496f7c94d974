#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/MetagameSession.h"
#include "foundation/core/UniqueId.h"
#include "foundation/tasks/Task.h"
#include "metagame/client/ErrorResponse.h"
#include "metagame/client/IMetagameClient.h"

namespace torvane {
class ConfigDatabase;
class IRemoteConfig;
class RemoteConfigWrapper;
struct HashResponse;
struct ProfileResponse;
}  // namespace torvane

namespace torvane::views {
class IConnectingController;
class ISplashController;
}  // namespace torvane::views

namespace torvane::app {

struct AppServices;
class OwnedWaits;

// The client's login, as named stages run in order.
//
// Start-up (InitialConnectToMetagame): ShowSplash, DownloadRemoteConfig, LoadStartupLanguage,
// KeepLogoShown, the remote switch for a forced update, then one login, then
// ApplyRemoteOverrides. One login (ConnectToMetagame) shows the connecting pop-up around the
// login loop; a reconnection is one login too.
//
// The login loop (ConnectAndLoadProfile) retries one attempt until it builds a profile: each
// attempt starts from a new client, request handler and providers (CreateClient), then runs
// Connect, Authenticate, GetConfigHashes, LoadProfile and ShowDone. A stage that fails shows the
// failure and the attempt is retried after the retry delay. The loop ends early on the server's
// "No available servers" (an update is required) or on answers that, asked again, still build no
// profile. The profile built is then adopted (AdoptProfile): its token saved, and it and a new
// store put into the game context.
//
// Every routine holds the owner's flag and reads it after each await: once the owner is gone
// nothing of it is touched. Main thread only.
class LoginSequence {
public:
    LoginSequence(AppOptions& options, AppServices& services, OwnedWaits& waits, std::shared_ptr<const bool> alive,
                  MetagameSession::Handlers handlers);
    ~LoginSequence();
    LoginSequence(const LoginSequence&) = delete;
    LoginSequence& operator=(const LoginSequence&) = delete;

    // The remote configuration the start-up made; null before.
    static const std::shared_ptr<IRemoteConfig>& RemoteConfig();
    static bool MeetsForceUpdateCondition(const MetagameClient::ErrorResponse& error);
    static Task<void> LoadStartupLanguage();

    Task<ConnectionProcessResult> InitialConnectToMetagame();
    Task<ConnectionProcessResult> ConnectToMetagame();
    Task<ConnectionProcessResult> ConnectAndLoadProfile(views::IConnectingController& connecting);
    // Makes the client and hands it to the session, which drops the one before.
    std::shared_ptr<MetagameClient::IMetagameClient> CreateMetagameClient(bool offline);

    const std::shared_ptr<MetagameClient::IMetagameClient>& client() const { return _session.client(); }
    // The configuration database of the run; null before the first attempt.
    const std::shared_ptr<ConfigDatabase>& configDatabase() const { return _configDatabase; }
    bool Running() const { return _running; }
    int Started() const { return _started; }
    int Attempts() const { return _attempts; }
    const views::IConnectingController* Connecting() const { return _connecting.get(); }

private:
    // How a stage of an attempt ended.
    enum class Step {
        Next,
        // The failure is shown; the attempt is tried again after the retry delay.
        Retry,
        // The login ends with the attempt's result.
        Stop,
    };
    // What one login's stages hand on to each other.
    struct Login {
        views::IConnectingController& connecting;
        UniqueId token;
        int unusableAnswers = 0;
        std::string unusableReason{};
        std::shared_ptr<ProfileResponse> answer{};
        std::shared_ptr<HashResponse> hashes{};
        std::shared_ptr<PrivateProfile> profile{};
        std::optional<ConnectionProcessResult> end{};
    };
    using Stage = Task<Step> (LoginSequence::*)(Login& login);

    std::shared_ptr<views::ISplashController> ShowSplash();
    Task<void> DownloadRemoteConfig(const std::shared_ptr<RemoteConfigWrapper>& remoteConfig);
    Task<void> KeepLogoShown(std::chrono::steady_clock::time_point shownSince);
    static bool RemoteSwitchRequiresUpdate();
    void ApplyRemoteOverrides(const std::shared_ptr<IRemoteConfig>& remoteConfig);

    Task<std::optional<ConnectionProcessResult>> Attempt(Login& login);
    void CreateClient();
    Task<Step> Connect(Login& login);
    Task<Step> Authenticate(Login& login);
    Task<Step> GetConfigHashes(Login& login);
    Task<Step> LoadProfile(Login& login);
    Task<Step> ShowDone(Login& login);
    // Counts an answer that will read the same however often it is asked for; Stop once the
    // login has seen enough of them.
    Step Unusable(Login& login, std::string reason);
    ConnectionProcessResult AdoptProfile(const std::shared_ptr<PrivateProfile>& profile);

    std::pair<std::string, int> MetagameAddress() const;
    std::shared_ptr<ConfigDatabase> Configuration();

    AppOptions& _options;
    AppServices& _services;
    OwnedWaits& _waits;
    std::shared_ptr<const bool> _alive;
    MetagameSession _session;
    std::shared_ptr<ConfigDatabase> _configDatabase;
    std::shared_ptr<views::IConnectingController> _connecting;
    bool _running = false;
    int _started = 0;
    int _attempts = 0;
};

}  // namespace torvane::app
