/*
 * Takes the client from its splash to a logged-in profile. InitialConnectToMetagame fetches the
 * remote configuration and the language before it logs in; ConnectToMetagame is the login alone,
 * behind the connecting screen. Each attempt makes a new client and walks five stages, which pass
 * their results along in a Login record and answer whether to go on, start over or stop. The
 * routines are coroutines that may resume after their owner is gone, so the shared alive flag is
 * tested after a wait before members are used again.
 */
#include "app/LoginSequence.h"

#include <map>
#include <stdexcept>

#include "app/AppServices.h"
#include "app/OwnedWaits.h"
#include "app/RetryWhileAlive.h"
#include "app/TorvaneAppPreferences.h"
#include "app/ViewControllerFactory.h"
#include "config/database/ConfigDatabase.h"
#include "config/remote/AssistConfigOverride.h"
#include "config/remote/ForceUpdateConfigOverride.h"
#include "config/remote/RemoteConfig.h"
#include "config/remote/RemoteConfigWrapper.h"
#include "debug/DebugPanelOptions.h"
#include "driving/input/InputConfigOverride.h"
#include "foundation/core/Logger.h"
#include "foundation/identity/PlayerProfile.h"
#include "foundation/net/AddressProvider.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/text/LocalizationManager.h"
#include "metagame/client/OfflineMetagameClient.h"
#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/profile/AccessTokenKeychain.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/AuthenticationProvider.h"
#include "metagame/providers/MetagameRoutes.h"
#include "metagame/standin/MetagameRules.h"
#include "metagame/store/Store.h"
#include "services/CrashReportWrapper.h"
#include "services/TorvaneAnalytics.h"
#include "views/popups/ConnectingController.h"
#include "views/popups/ContentFreePopUps.h"

namespace torvane::app {

namespace {

using MetagameClient::ErrorResponse;
using MetagameClient::IMetagameClient;
using Progress = views::ConnectingModel::State;

// Compared with the whole text of the error message, so any other wording is handled as an
// ordinary refusal.
constexpr const char* kForceUpdateMessage = "No available servers";
constexpr const char* kCertificateName = "ca_root_exp2038.crt";
constexpr double kDoneWaitSeconds = 0.1;

// One slot for the whole process, made at first use and null until DownloadRemoteConfig fills it.
// A later download replaces what it holds.
std::shared_ptr<IRemoteConfig>& RemoteConfigSlot() {
    static std::shared_ptr<IRemoteConfig> remoteConfig;
    return remoteConfig;
}

// What a routine gives back once its owner is gone; nobody reads it.
ConnectionProcessResult Abandoned() { return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::None); }

// The answers a new player gets from the metagame's own rules, for the offline client; none
// (every route then fails) when the built-in configuration does not load.
std::map<std::string, std::string> NewPlayerRoutes() {
    // This function cannot wait, so a local load that is still pending counts as failed, just like
    // one that went wrong.
    auto config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    if (!config || !config->LoadLocal().IsCompletedSuccessfully()) {
        Logger::LogError("App: the offline client has no answers, the built-in configuration does not load");
        return {};
    }
    standin::MetagameRules rules(
        config, [] { return std::int64_t{0}; }, 1);
    const auto player = rules.NewPlayer();
    nlohmann::json hashes = rules.Hashes(ConfigDatabase::ConfigFilesNames());
    hashes["Code"] = "200";
    // Covers the two requests the login stages make: the authentication and the configuration
    // hashes.
    return {{std::string(MetagameRoutes::Authenticate), rules.ProfileAnswer(player).dump()},
            {std::string(MetagameRoutes::MetagameHashes), hashes.dump()}};
}

// An answer that will read the same however often it is asked for again.
bool IsUnusableAnswer(const ErrorResponse& error) { return error.Code == ErrorResponse::UnreadableAnswerCode; }

}  // namespace

LoginSequence::LoginSequence(AppOptions& options, AppServices& services, OwnedWaits& waits, std::shared_ptr<const bool> alive,
                             MetagameSession::Handlers handlers)
    : _options(options), _services(services), _waits(waits), _alive(std::move(alive)), _session(std::move(handlers)) {}

LoginSequence::~LoginSequence() = default;

const std::shared_ptr<IRemoteConfig>& LoginSequence::RemoteConfig() { return RemoteConfigSlot(); }

bool LoginSequence::MeetsForceUpdateCondition(const ErrorResponse& error) { return error.Msg == kForceUpdateMessage; }

Task<ConnectionProcessResult> LoginSequence::InitialConnectToMetagame() {
    // Copied into the coroutine's own frame, because after a wait this object may be gone and
    // reading the member would itself be invalid.
    const auto alive = _alive;
    auto splash = ShowSplash();
    // Taken before the download, so the time spent on the remote configuration and the language
    // counts towards the logo's minimum.
    const auto logoShown = std::chrono::steady_clock::now();
    const auto remoteConfig = std::make_shared<RemoteConfigWrapper>();
    co_await DownloadRemoteConfig(remoteConfig);
    if (!*alive) co_return Abandoned();
    co_await LoadStartupLanguage();
    if (!*alive) co_return Abandoned();
    co_await KeepLogoShown(logoShown);
    if (!*alive) co_return Abandoned();
    // The splash stays under the update pop-up.
    if (RemoteSwitchRequiresUpdate()) co_return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::UpdateRequired);
    splash->Dismiss();
    auto result = co_await ConnectToMetagame();
    if (!*alive) co_return result;
    // Only a successful login has loaded the configuration that the overrides are applied to.
    if (result.Err == ConnectionProcessResult::Error::None) ApplyRemoteOverrides(remoteConfig);
    co_return result;
}

std::shared_ptr<views::ISplashController> LoginSequence::ShowSplash() {
    auto splash = _services.factory->CreateSplash();
    splash->Present(false);
    CrashReportWrapper::InitializeCrashReports();
    return splash;
}

Task<void> LoginSequence::DownloadRemoteConfig(const std::shared_ptr<RemoteConfigWrapper>& remoteConfig) {
    // Published before the download starts, so readers find the wrapper at once and need not wait
    // for its document.
    RemoteConfigSlot() = remoteConfig;
    RemoteConfigWrapper::SetApplication(remoteConfig);
    auto load = remoteConfig->Load();
    // The module downloads on its first frame; in this client nothing else gives it one.
    if (!load.IsCompleted() && !::torvane::RemoteConfig::Downloading()) ::torvane::RemoteConfig::Instance().Start();
    // Whether the download succeeded does not matter: the cached document serves meanwhile.
    TaskCompletionSource<void> loaded;
    load.ContinueWith([loaded](const Task<bool>&) mutable { loaded.TrySetResult(); });
    return _waits.Pending(loaded);
}

Task<void> LoginSequence::LoadStartupLanguage() {
    auto* localization = Oxbel::Modules::LocalizationManager::Instance();
    // Without a manager the start-up simply goes on; a missing language does not stop the login.
    if (!localization) co_return;
    // The order matters: English is the language to begin with, the start-up language is chosen
    // over it, the strings are loaded after that choice, and they are announced last.
    localization->Initialize(Oxbel::Modules::LocalizationManager::EnglishLangId);
    localization->SetPreferredLanguage(localization->StartupLanguageId(), [] {});
    localization->LoadLanguageStrings();
    Oxbel::Modules::LocalizationManager::BroadcastStringsLoadedMessage();
}

Task<void> LoginSequence::KeepLogoShown(std::chrono::steady_clock::time_point shownSince) {
    // The logo stays long enough to be seen, however fast the language loaded.
    const std::chrono::duration<double> shown = std::chrono::steady_clock::now() - shownSince;
    // With logoSeconds at 3 and 2.2 seconds gone, 0.8 seconds are left to wait. At 3 seconds or
    // more the task is already complete, so a zero or negative wait is never asked for.
    if (shown.count() >= _options.logoSeconds) return Task<void>::CompletedTask();
    return _waits.Wait(_options.logoSeconds - shown.count());
}

bool LoginSequence::RemoteSwitchRequiresUpdate() {
    // Read afresh: the document may have changed since the switch was last read.
    auto& forceUpdate = ForceUpdateConfigOverride::DefaultFactory();
    forceUpdate.Fetch();
    return forceUpdate.Get()->ShowForceUpdate;
}

void LoginSequence::ApplyRemoteOverrides(const std::shared_ptr<IRemoteConfig>& remoteConfig) {
    // Null until a login attempt has asked for the configuration; there is nothing to override
    // before that.
    if (!_configDatabase) return;
    auto& assists = AssistConfigOverride::DefaultFactory();
    assists.Fetch();
    if (_configDatabase->GetAssistConfig()) assists.Get()->Init(remoteConfig, _configDatabase->GetAssistConfig());
    auto& input = InputConfigOverride::DefaultFactory();
    input.Fetch();
    if (const auto& inputConfig = _configDatabase->GetInputConfig()) {
        input.Get()->Init(remoteConfig, inputConfig);
        // Comes after Init, which is handed the same input configuration, so a default changed
        // there is the one read here.
        _services.preferences->SetupSelectedControl(inputConfig->DefaultControl());
    }
}

Task<ConnectionProcessResult> LoginSequence::ConnectToMetagame() {
    const auto alive = _alive;
    auto connecting = _services.factory->CreateConnectingController();
    connecting->Present(false);
    _connecting = connecting;
    _running = true;
    ++_started;
    // The controller is passed on by reference. The local pointer stays in this frame until the
    // call returns, which keeps that reference valid through all the retries.
    auto result = co_await ConnectAndLoadProfile(*connecting);
    // Once the owner is gone no member may be touched, so the bookkeeping and the dismissal below
    // are skipped.
    if (!*alive) co_return result;
    _running = false;
    _connecting.reset();
    connecting->Dismiss();
    co_return result;
}

Task<ConnectionProcessResult> LoginSequence::ConnectAndLoadProfile(views::IConnectingController& connecting) {
    const auto alive = _alive;
    // A token that cannot be read is no token: the player signs in afresh rather than never.
    Login login{.connecting = connecting, .token = AccessTokenKeychain().GetKeychain().value_or(UniqueId::Empty)};
    // The Login record lives outside the retry, so the token and the count of unusable answers
    // carry over from one attempt to the next. The lambdas may refer to it because this frame
    // waits for the retry to end.
    const auto end = co_await RetryWhileAlive<ConnectionProcessResult>(
        alive, [this, &login] { return Attempt(login); }, [this] { return _waits.Wait(_options.retryDelaySeconds); });
    if (!*alive || !end) co_return Abandoned();
    // An end without a profile is a final refusal and goes back as it is. The keychain and the
    // shared context are therefore changed only by a login that succeeded.
    if (!end->profile) co_return *end;
    co_return AdoptProfile(end->profile);
}

Task<std::optional<ConnectionProcessResult>> LoginSequence::Attempt(Login& login) {
    // The order is fixed by what the stages leave behind: Authenticate needs the connection, and
    // LoadProfile dereferences both the answer from Authenticate and the hashes from
    // GetConfigHashes.
    static constexpr Stage kStages[] = {&LoginSequence::Connect, &LoginSequence::Authenticate, &LoginSequence::GetConfigHashes,
                                        &LoginSequence::LoadProfile, &LoginSequence::ShowDone};
    const auto alive = _alive;
    // Every attempt starts from a new client and new providers, so nothing of a failed connection
    // is used again.
    CreateClient();
    for (const Stage stage : kStages) {
        const Step step = co_await (this->*stage)(login);
        // Tested before the step, since a stage that finds its owner gone answers Stop without
        // having filled login.end. An empty result tells the retry that this attempt settled
        // nothing.
        if (!*alive) co_return std::nullopt;
        if (step == Step::Retry) co_return std::nullopt;
        if (step == Step::Stop) co_return login.end;
    }
    co_return ConnectionProcessResult(login.profile, ConnectionProcessResult::Error::None);
}

void LoginSequence::CreateClient() {
    ++_attempts;
    _services.analytics->StartConnection();
    CreateMetagameClient(_options.offline);
    // CreateMetagameClient has just put the new client into the session. The providers and the
    // debug panel must follow it, or they would be left with the client of the attempt before.
    _session.MakeProviders(_services.gameContext);
    DebugPanelOptions::Current().SetMetagameClient(_session.client());
    _services.gameContext.ConfigDatabase = Configuration();
}

Task<LoginSequence::Step> LoginSequence::Connect(Login& login) {
    const auto alive = _alive;
    // A local copy keeps the client alive through the wait, even if the session gets another one
    // meanwhile.
    const auto client = _session.client();
    login.connecting.UpdateProgress(0.1f);
    login.connecting.UpdateState(Progress::Connecting);
    const auto [host, port] = MetagameAddress();
    const bool connected = co_await client->Connect(host, port);
    if (!*alive) co_return Step::Stop;
    login.connecting.UpdateProgress(0.2f);
    // An unreachable server is retried without a limit; it does not count as an unusable answer.
    if (!connected) {
        Logger::LogWarning("App: no connection to the metagame server at {0}:{1}", host, port);
        login.connecting.UpdateState(Progress::Fail);
        co_return Step::Retry;
    }
    _services.analytics->ClientFirstConnect();
    _services.analytics->ClientConnect();
    login.connecting.UpdateProgress(0.4f);
    co_return Step::Next;
}

Task<LoginSequence::Step> LoginSequence::Authenticate(Login& login) {
    const auto alive = _alive;
    const auto authentication = _session.authentication();
    auto [error, answer] = co_await authentication->AuthenticateUser(login.token);
    if (!*alive) co_return Step::Stop;
    login.connecting.UpdateProgress(0.6f);
    if (error) {
        login.connecting.UpdateState(Progress::Fail);
        // Refusals go three ways: a demand for an update ends the login at once, an unreadable
        // answer counts towards giving up, and any other refusal is retried uncounted.
        if (MeetsForceUpdateCondition(*error)) {
            login.end.emplace(nullptr, ConnectionProcessResult::Error::UpdateRequired);
            co_return Step::Stop;
        }
        Logger::LogWarning("App: the login was refused: {0}", error->ToString());
        if (IsUnusableAnswer(*error)) co_return Unusable(login, error->ToString());
        co_return Step::Retry;
    }
    _services.analytics->Authenticate();
    login.answer = std::move(answer);
    co_return Step::Next;
}

Task<LoginSequence::Step> LoginSequence::GetConfigHashes(Login& login) {
    const auto alive = _alive;
    const auto authentication = _session.authentication();
    auto [error, hashes] = co_await authentication->GetConfigHashes(ConfigDatabase::ConfigFilesNames());
    if (!*alive) co_return Step::Stop;
    if (error) {
        Logger::LogWarning("App: the configuration hashes were refused: {0}", error->ToString());
        login.connecting.UpdateState(Progress::Fail);
        // The retry starts the whole attempt over, with a new client and a new authentication,
        // rather than asking for the hashes alone.
        co_return Step::Retry;
    }
    login.connecting.UpdateProgress(0.8f);
    login.hashes = std::move(hashes);
    co_return Step::Next;
}

Task<LoginSequence::Step> LoginSequence::LoadProfile(Login& login) {
    const auto alive = _alive;
    std::map<std::string, std::string> serverHashes;
    for (const auto& [file, hash] : login.hashes->Hashes) serverHashes.emplace(file, hash);
    std::string failure;
    try {
        // The configuration is brought in line with the server's hashes before the profile is
        // built on it. A failure of either one ends in the same handler and counts as an unusable
        // answer.
        co_await Configuration()->Load(std::move(serverHashes));
        if (!*alive) co_return Step::Stop;
        login.profile = std::make_shared<PrivateProfile>(*login.answer, _services.profileAnalytics, Configuration());
        co_return Step::Next;
    } catch (const TaskCanceledException&) {
        // A cancellation says nothing about the answer, so it is passed on and neither reported
        // nor counted. This handler has to stand before the general one to catch it first.
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    Logger::LogError("App: no profile can be built from the login answer: {0}", failure);
    login.connecting.UpdateState(Progress::Fail);
    co_return Unusable(login, std::move(failure));
}

Task<LoginSequence::Step> LoginSequence::ShowDone(Login& login) {
    login.connecting.UpdateProgress(1.0f);
    login.connecting.UpdateState(Progress::Done);
    // A short pause that leaves the full progress bar on view before the screen is dismissed. The
    // alive flag is not tested here because Attempt does so after each stage.
    co_await _waits.Wait(kDoneWaitSeconds);
    co_return Step::Next;
}

LoginSequence::Step LoginSequence::Unusable(Login& login, std::string reason) {
    login.unusableReason = std::move(reason);
    // With a limit of 3, the first two unusable answers give counts of 1 and 2 and are retried;
    // the third reaches 3 and ends the login with the last reason. Failed connections in between
    // do not reset the count.
    if (++login.unusableAnswers < _options.unusableAnswersBeforeGivingUp) return Step::Retry;
    Logger::LogError("App: gave up the login after {0} answers without a usable profile", login.unusableAnswers);
    login.end.emplace(nullptr, ConnectionProcessResult::Error::ProfileUnusable, login.unusableReason);
    return Step::Stop;
}

ConnectionProcessResult LoginSequence::AdoptProfile(const std::shared_ptr<PrivateProfile>& profile) {
    // Kept for the next login, which reads the token back in ConnectAndLoadProfile.
    AccessTokenKeychain().SaveKeychain(profile->AccessToken());
    Oxbel::PlayerProfile::SetPlayerId(profile->PublicId().ToString());
    CrashReportWrapper::SetPlayerId(profile->PublicId().ToString());
    auto& context = _services.gameContext;
    // The store sells to the profile, so it keeps the profile alive for as long as it lives.
    context.Store = std::shared_ptr<torvane::Store::Store>(new torvane::Store::Store(*profile),
                                                           [profile](torvane::Store::Store* store) { delete store; });
    // A screen still holding the previous store is not left with a dead profile, since that
    // store's deleter keeps its own.
    context.PrivateProfile = profile;
    return ConnectionProcessResult(profile, ConnectionProcessResult::Error::None);
}

std::shared_ptr<IMetagameClient> LoginSequence::CreateMetagameClient(bool offline) {
    std::shared_ptr<IMetagameClient> client;
    if (offline) {
        // Worked out once and kept in the options, so later attempts reuse the answers and a set
        // given beforehand is left alone. If the built-in configuration did not load, the map
        // stays empty and the next attempt tries again.
        if (_options.offlineRoutes.empty()) _options.offlineRoutes = NewPlayerRoutes();
        client = std::make_shared<MetagameClient::OfflineMetagameClient>(_options.offlineRoutes);
    } else {
        client = std::make_shared<MetagameClient::LumoraMetagameClient>(false, kCertificateName);
    }
    _session.Replace(client);
    return client;
}

std::pair<std::string, int> LoginSequence::MetagameAddress() const {
    // An address given in the options takes precedence over the loaded one.
    const auto provider =
        _options.metagameAddress.empty() ? Oxbel::AddressProvider::Load() : Oxbel::AddressProvider(_options.metagameAddress);
    try {
        return provider.Address();
    } catch (const std::exception& error) {
        Logger::LogError("App: the metagame address \"{0}\" is not host:port: {1}", provider.FullAddress(), error.what());
        // An unreadable address becomes an empty host and port 0, so the attempt goes on to
        // Connect instead of ending in an exception.
        return {"", 0};
    }
}

// Loads the built-in configuration at the first request and hands the same object to every later
// attempt. CreateClient asks first, outside the try block of LoadProfile, so a missing file throws
// there and is not counted as an unusable answer.
std::shared_ptr<ConfigDatabase> LoginSequence::Configuration() {
    if (!_configDatabase) {
        _configDatabase = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        if (!_configDatabase) throw std::runtime_error("the built-in configuration \"ConfigDatabase.json\" is missing");
    }
    return _configDatabase;
}

}  // namespace torvane::app
