#include "app/App.h"

#include <chrono>
#include <stdexcept>

#include "app/CameraStackData.h"
#include "app/GameStates.h"
#include "app/NotificationProfile.h"
#include "app/SilentMenuAudioPlayer.h"
#include "app/StorePresenterFactory.h"
#include "app/TorvaneAppPreferences.h"
#include "app/ViewCacher.h"
#include "app/ViewControllerFactory.h"
#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/remote/AssistConfigOverride.h"
#include "config/remote/ForceUpdateConfigOverride.h"
#include "config/remote/RemoteConfig.h"
#include "config/remote/RemoteConfigWrapper.h"
#include "debug/CheatsProvider.h"
#include "debug/DebugPanelOptions.h"
#include "driving/input/InputCalibrationData.h"
#include "driving/input/InputCalibrationDataJson.h"
#include "driving/input/InputConfigOverride.h"
#include "foundation/core/Logger.h"
#include "foundation/identity/PlayerProfile.h"
#include "foundation/net/AddressProvider.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/tasks/TaskScheduler.h"
#include "foundation/text/LocalizationManager.h"
#include "match/MatchServices.h"
#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/client/OfflineMetagameClient.h"
#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/profile/AccessTokenKeychain.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/AuthenticationProvider.h"
#include "metagame/providers/ChestProvider.h"
#include "metagame/providers/MatchProvider.h"
#include "metagame/providers/MetagameRoutes.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/providers/RankingProvider.h"
#include "metagame/providers/StoreProvider.h"
#include "metagame/standin/MetagameRules.h"
#include "metagame/store/Store.h"
#include "net/clock/NetTime.h"
#include "platform/console/PanelBuilder.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTemplate.h"
#include "services/CrashReportWrapper.h"
#include "services/Notifications.h"
#include "services/ProfileAnalytics.h"
#include "services/TorvaneAnalytics.h"
#include "services/TorvaneNotifications.h"
#include "views/FadeTransition.h"
#include "views/ToggleItem.h"

namespace torvane::app {

namespace {

using MetagameClient::ErrorResponse;
using MetagameClient::IMetagameClient;
using MetagameClient::MetagameRequestHandler;
using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::SceneManager;
using State = GameContext::State;
using Progress = views::ConnectingModel::State;

App* gInstance = nullptr;

std::shared_ptr<IRemoteConfig>& RemoteConfigSlot() {
    static std::shared_ptr<IRemoteConfig> remoteConfig;
    return remoteConfig;
}

constexpr const char* kForceUpdateMessage = "No available servers";
constexpr const char* kCertificateName = "ca_root_exp2038.crt";
constexpr float kDismissAllFade = 0.5f;
constexpr float kHomeFade = 0.25f;
constexpr double kDoneWaitSeconds = 0.1;
constexpr double kReconnectWaitSeconds = 0.1;

// The application object's hold on the frame loop and the application's events.
class AppFrame final : public platform::engine::ScriptBehaviour {
public:
    App* app = nullptr;

protected:
    void Update() override {
        if (app) app->Update();
    }
    void OnApplicationFocus(bool hasFocus) override {
        CrashReportWrapper::Log(std::string("App OnApplicationFocus ") + (hasFocus ? "true" : "false"));
    }
    void OnApplicationPause(bool paused) override {
        CrashReportWrapper::Log(std::string("App OnApplicationPause ") + (paused ? "true" : "false"));
    }
    void OnApplicationQuit() override { CrashReportWrapper::Log("App OnApplicationQuit"); }
};

Entity* KeptObject(const std::string& name) {
    auto* object = Entity::Create(name);
    Object::KeepAcrossSceneLoads(object);
    return object;
}

Entity* KeptObject(std::vector<platform::engine::Ref<Entity>>& kept, const std::string& name) {
    auto* object = KeptObject(name);
    kept.emplace_back(object);
    return object;
}

platform::render::Camera* AddCamera(Entity& object, CameraStackData::RenderType type, platform::engine::Color background) {
    auto* camera = object.AddComponent<platform::render::Camera>();
    camera->backgroundColor = background;
    object.AddComponent<CameraStackData>()->renderType = type;
    return camera;
}

// A scene with one base camera under that tag.
void RegisterCameraScene(const std::string& scene, const std::string& cameraTag, platform::engine::Color background) {
    SceneManager::Register(scene, [cameraTag, background](platform::engine::Scene) {
        auto* object = Entity::Create(cameraTag);
        object->SetTag(cameraTag);
        AddCamera(*object, CameraStackData::RenderType::Base, background);
    });
}

std::string Localized(const std::string& key) { return views::LocalizedText(key); }

// The answers a new player gets from the metagame's own rules, for the offline client; none
// (every route then fails) when the built-in configuration does not load.
std::map<std::string, std::string> NewPlayerRoutes() {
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
    return {{std::string(MetagameRoutes::Authenticate), rules.ProfileAnswer(player).dump()},
            {std::string(MetagameRoutes::MetagameHashes), hashes.dump()}};
}

// An answer that will read the same however often it is asked for again.
bool IsUnusableAnswer(const ErrorResponse& error) { return error.Code == ErrorResponse::UnreadableAnswerCode; }

}  // namespace

App::KeptObjects::~KeptObjects() {
    for (auto& object : objects) {
        if (auto* entity = object.Get()) Object::DestroyImmediate(entity);
    }
}

App::App(AppOptions options) : _options(std::move(options)), _inputCalibration(std::make_shared<InputCalibrationData>()) {}

App::~App() {
    *_alive = false;
    CrashReportWrapper::Log("App OnDestroy");
    auto& debug = DebugPanelOptions::Current();
    for (const auto id : _debugPanels) debug.RemovePanel(id);
    if (debug.gameContext() == &_gameContext) {
        debug.SetGameContext(nullptr);
        debug.SetUIContext(nullptr);
        debug.SetNotifications(nullptr);
    }
    debug.SetMetagameClient(nullptr);
    // The notification module outlives the application: it must not call rules that are gone.
    if (_gameContext.Notifications) {
        Oxbel::Modules::Notifications::ClearRegisterLocalSchedulers();
        Oxbel::Modules::Notifications::RegisterCustomRetentationMessages({});
    }
    // The routines waiting on these end now, while everything they hold is still here.
    auto waits = std::move(_pendingWaits);
    for (auto& wait : waits) wait.TrySetCanceled();
    if (auto* root = _root.Get()) {
        if (auto* frame = root->GetComponent<AppFrame>()) frame->app = nullptr;
        Object::DestroyImmediate(root);
    }
    if (_client) {
        if (_disconnectedHandler) _client->OnDisconnected.Unsubscribe(*_disconnectedHandler);
        if (_failedToConnectHandler) _client->OnFailedToConnect.Unsubscribe(*_failedToConnectHandler);
        _client->Destroy();
    }
    if (_requestHandler && _abortHandler) _requestHandler->AbortCallback.Unsubscribe(*_abortHandler);
    _gameContext.Store.reset();
    _gameContext.PrivateProfile.reset();
    if (gInstance == this) gInstance = nullptr;
}

App* App::Instance() { return gInstance; }

const std::shared_ptr<IRemoteConfig>& App::RemoteConfig() { return RemoteConfigSlot(); }

platform::ui::Canvas* App::canvas() const { return _canvas.Get(); }

void App::Start() {
    gInstance = this;
    MainThreadDispatcher::Attach();
    _preferences = std::make_unique<TorvaneAppPreferences>();
    platform::engine::Application::SetTargetFrameRate(TorvaneAppPreferences::HighFrameRate);
    BuildScene();
    AddDebugPanels();
    _clientLoad = ClientLoad();
}

void App::AddDebugPanels() {
    _debugPanels.push_back(
        DebugPanelOptions::Current().AddPanel("Cheats", [this](platform::console::PanelBuilder& panel) { DrawCheatsPanel(panel); }));
}

void App::DrawCheatsPanel(platform::console::PanelBuilder& panel) {
    const auto cheats = _gameContext.CheatsProvider;
    if (!cheats || _options.offline || _loginRunning || !_client || !_client->IsConnected()) {
        panel.Text("Offline: cheats need the metagame server");
        return;
    }
    if (panel.Button("Get currency")) SendCheat("Get currency", cheats->GetCurrency());
    if (panel.Button("Get items")) SendCheat("Get items", cheats->GetItems());
    panel.IntField("Position", _cheatPosition, 1, 8);
    panel.IntField("Tour", _cheatTour, 1, 99);
    if (panel.Button("Simulate race")) SendCheat("Simulate race", cheats->SimulateMatch(_cheatPosition, _cheatTour));
    if (!_lastCheat.empty()) panel.Text(_lastCheat);
}

void App::SendCheat(const char* name, Task<MetagameClient::ErrorResponsePtr> request) {
    _lastCheat = std::string(name) + ": sent";
    const auto alive = _alive;
    const std::string label = name;
    request.ContinueWith([this, alive, label](const Task<MetagameClient::ErrorResponsePtr>& done) {
        if (!*alive) return;
        if (!done.IsCompletedSuccessfully()) {
            _lastCheat = label + ": not answered";
        } else if (const auto& error = done.Result()) {
            _lastCheat = label + ": refused, " + error->ToString();
        } else {
            _lastCheat = label + ": done";
        }
        Logger::LogInfo("App: cheat {0}", _lastCheat);
    });
}

Task<void> App::Pending(TaskCompletionSource<void> wait) {
    std::erase_if(_pendingWaits, [](const TaskCompletionSource<void>& pending) { return pending.GetTask().IsCompleted(); });
    _pendingWaits.push_back(wait);
    return wait.GetTask();
}

Task<void> App::Wait(double seconds) {
    TaskCompletionSource<void> wait;
    auto task = Pending(wait);
    TaskScheduler::Main().Delay(std::chrono::duration<double>(seconds)).ContinueWith([wait](const Task<void>&) mutable {
        wait.TrySetResult();
    });
    return task;
}

void App::BuildScene() {
    auto* root = KeptObject("App");
    root->AddComponent<AppFrame>()->app = this;
    _root = root;
    _fadeTransition = root->AddComponent<views::FadeTransition>();

    auto& kept = _kept.objects;
    auto* baseCamera = AddCamera(*KeptObject(kept, "BaseCamera"), CameraStackData::RenderType::Base, {0.05f, 0.06f, 0.09f, 1.0f});
    auto* uiCamera = KeptObject(kept, "UICamera");
    uiCamera->SetTag("UICamera");
    // The UI is drawn by the canvas; the camera only marks the overlay in the stack.
    AddCamera(*uiCamera, CameraStackData::RenderType::Overlay, {0, 0, 0, 0})->SetEnabled(false);
    _cameraStack = std::make_unique<CameraStackManager>(*baseCamera);

    auto* menuAudio = KeptObject(kept, "MenuAudioPlayer");
    _menuAudioPlayer = menuAudio;

    auto* canvas = platform::ui::Canvas::Create(_options.screenWidth, _options.screenHeight);
    Object::KeepAcrossSceneLoads(canvas->entity());
    kept.emplace_back(canvas->entity());
    _canvas = canvas;
    const auto shell = platform::ui::UiTemplate::LoadOrThrow("ShellCanvas")->Instantiate(&canvas->root());
    _fadeTransition->SetOverlay(shell.Get<platform::ui::CanvasGroup>("_fade"));
    _viewLoader = std::make_unique<views::ResourcePoolViewLoader>(&shell.Get<platform::ui::RectTransform>("_views"));
    RegisterScenes();
}

void App::RegisterScenes() {
    SceneManager::Register("Empty", [](platform::engine::Scene) {});
    RegisterCameraScene("Garage", "GarageCamera", {0.16f, 0.2f, 0.27f, 1.0f});
    RegisterCameraScene("Podium", "PodiumCamera", {0.22f, 0.18f, 0.1f, 1.0f});
}

void App::RegisterStates() {
    auto& factory = *_factory;
    auto& cameras = *_cameraStack;
    const MenuAudioSwitch menuAudio(_menuAudioPlayer.Get());
    auto& navigator = *_navigator;
    navigator.RegisterState(static_cast<int>(State::Home), std::make_shared<HomeState>(factory, cameras, menuAudio));
    navigator.RegisterState(static_cast<int>(State::Tours), std::make_shared<ToursState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::Cars), std::make_shared<CarsState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::Store), std::make_shared<StoreState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::Hud), std::make_shared<HudState>(factory, cameras, menuAudio));
    navigator.RegisterState(static_cast<int>(State::FindingMatch), std::make_shared<FindingMatchState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::Training), std::make_shared<TrainingState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::Workshop), std::make_shared<DecksState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::Cards), std::make_shared<CardsState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::TrackPreview), std::make_shared<TrackPreviewState>(factory, cameras, menuAudio));
    navigator.RegisterState(static_cast<int>(State::HudVersusState), std::make_shared<HudVersusState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::Podium), std::make_shared<PodiumState>(factory, cameras));
    navigator.RegisterState(static_cast<int>(State::RaceFinished), std::make_shared<RaceFinishedState>(factory, cameras));
}

Task<void> App::ClientLoad() {
    const auto alive = _alive;
    _analytics = _options.analytics ? _options.analytics : std::make_shared<TorvaneAnalytics>();
    _profileAnalytics = std::make_shared<ProfileAnalytics>(_analytics);
    _navigator = std::make_unique<views::Navigator>(*_fadeTransition);
    _uiContext = std::make_unique<views::UIContext>(*_viewLoader, *_navigator, _popUpManager);
    _factory = std::make_unique<ViewControllerFactory>(_gameContext, *_uiContext);
    _gameContext.Analytics = _analytics;
    _gameContext.Preferences = _preferences.get();
    _musicController = _options.musicController ? _options.musicController : std::make_shared<SilentMusicController>();
    _configuredMenuAudioPlayer = _options.menuAudioPlayer ? _options.menuAudioPlayer : std::make_shared<SilentMenuAudioPlayer>();
    _menuAudioCopy = CreateMenuAudioPlayer();
    _gameContext.MenuAudioPlayer = _menuAudioCopy.get();
    _cameraStack->AddOverlay("UICamera");
    RegisterStates();
    _navigator->OnStateChanged.Subscribe([this](int state) { OnStateChanged(state); });

    auto result = co_await InitialConnectToMetagame();
    if (!*alive) co_return;
    while (result.Err == ConnectionProcessResult::Error::ProfileUnusable) {
        TaskCompletionSource<void> retry;
        ShowProfileUnusablePopup(result.Reason, [retry]() mutable { retry.TrySetResult(); });
        co_await Pending(retry);
        if (!*alive) co_return;
        result = co_await ConnectToMetagame();
        if (!*alive) co_return;
    }
    if (result.Err == ConnectionProcessResult::Error::UpdateRequired) {
        ShowForceUpdatePopup();
        _startupFinished = true;
        co_return;
    }
    AfterFirstLogin(result.profile);
}

void App::AfterFirstLogin(const std::shared_ptr<PrivateProfile>& profile) {
    _gameContext.ViewCacher = std::make_shared<ViewCacher>(*_viewLoader);
    _gameContext.Notifications = std::make_shared<TorvaneNotifications>(std::make_shared<NotificationProfile>(profile));
    _gameContext.Notifications->Initialize();
    // After a reconnection the context holds the newly built profile.
    _gameContext.OnResync.Subscribe([this] {
        if (_gameContext.PrivateProfile)
            _gameContext.Notifications->OnResync(std::make_shared<NotificationProfile>(_gameContext.PrivateProfile));
    });
    auto& debug = DebugPanelOptions::Current();
    debug.SetGameContext(&_gameContext);
    debug.SetUIContext(_uiContext.get());
    debug.SetNotifications(_gameContext.Notifications.get());
    debug.SetInputCurveData(_inputCalibration);
    profile->SkipTutorialUpToRace(profile->RaceCount());
    _startupFinished = true;
    if (profile->IsTutorialStepFinished(PrivateProfile::TutorialStep::Intro)) {
        static_cast<void>(LoadMenu(false));
    } else {
        LoadTutorial();
    }
}

Task<ConnectionProcessResult> App::InitialConnectToMetagame() {
    const auto alive = _alive;
    auto splash = _factory->CreateSplash();
    splash->Present(false);
    CrashReportWrapper::InitializeCrashReports();
    const auto logoShown = std::chrono::steady_clock::now();
    const auto remoteConfig = std::make_shared<RemoteConfigWrapper>();
    RemoteConfigSlot() = remoteConfig;
    RemoteConfigWrapper::SetApplication(remoteConfig);
    auto remoteLoad = remoteConfig->Load();
    // The module downloads on its first frame; in this client nothing else gives it one.
    if (!remoteLoad.IsCompleted() && !::torvane::RemoteConfig::Downloading()) ::torvane::RemoteConfig::Instance().Start();
    // Whether the download succeeded does not matter: the cached document serves meanwhile.
    TaskCompletionSource<void> remoteLoaded;
    remoteLoad.ContinueWith([remoteLoaded](const Task<bool>&) mutable { remoteLoaded.TrySetResult(); });
    co_await Pending(remoteLoaded);
    if (!*alive) co_return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::None);
    co_await LoadStartupLanguage();
    if (!*alive) co_return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::None);
    // The logo stays long enough to be seen, however fast the language loaded.
    const std::chrono::duration<double> shown = std::chrono::steady_clock::now() - logoShown;
    if (shown.count() < _options.logoSeconds) co_await Wait(_options.logoSeconds - shown.count());
    if (!*alive) co_return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::None);
    // Read afresh: the document may have changed since the switch was last read.
    auto& forceUpdate = ForceUpdateConfigOverride::DefaultFactory();
    forceUpdate.Fetch();
    if (forceUpdate.Get()->ShowForceUpdate) co_return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::UpdateRequired);
    splash->Dismiss();
    auto result = co_await ConnectToMetagame();
    if (!*alive) co_return result;
    if (result.Err == ConnectionProcessResult::Error::None && _configDatabase) {
        auto& assists = AssistConfigOverride::DefaultFactory();
        assists.Fetch();
        if (_configDatabase->GetAssistConfig()) assists.Get()->Init(remoteConfig, _configDatabase->GetAssistConfig());
        auto& input = InputConfigOverride::DefaultFactory();
        input.Fetch();
        if (const auto& inputConfig = _configDatabase->GetInputConfig()) {
            input.Get()->Init(remoteConfig, inputConfig);
            _preferences->SetupSelectedControl(inputConfig->DefaultControl());
        }
    }
    co_return result;
}

Task<void> App::LoadStartupLanguage() {
    auto* localization = Oxbel::Modules::LocalizationManager::Instance();
    if (!localization) co_return;
    localization->Initialize(Oxbel::Modules::LocalizationManager::EnglishLangId);
    localization->SetPreferredLanguage(localization->StartupLanguageId(), [] {});
    localization->LoadLanguageStrings();
    Oxbel::Modules::LocalizationManager::BroadcastStringsLoadedMessage();
}

Task<ConnectionProcessResult> App::ConnectToMetagame() {
    const auto alive = _alive;
    auto connecting = _factory->CreateConnectingController();
    connecting->Present(false);
    _connecting = connecting;
    _loginRunning = true;
    ++_loginsStarted;
    auto result = co_await ConnectAndLoadProfile(*connecting);
    if (!*alive) co_return result;
    _loginRunning = false;
    _connecting.reset();
    connecting->Dismiss();
    co_return result;
}

std::pair<std::string, int> App::MetagameAddress() const {
    const auto provider =
        _options.metagameAddress.empty() ? Oxbel::AddressProvider::Load() : Oxbel::AddressProvider(_options.metagameAddress);
    try {
        return provider.Address();
    } catch (const std::exception& error) {
        Logger::LogError("App: the metagame address \"{0}\" is not host:port: {1}", provider.FullAddress(), error.what());
        return {"", 0};
    }
}

std::shared_ptr<ConfigDatabase> App::Configuration() {
    if (!_configDatabase) {
        _configDatabase = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        if (!_configDatabase) throw std::runtime_error("the built-in configuration \"ConfigDatabase.json\" is missing");
    }
    return _configDatabase;
}

void App::ReplaceClient() {
    if (_client) {
        if (_disconnectedHandler) _client->OnDisconnected.Unsubscribe(*_disconnectedHandler);
        if (_failedToConnectHandler) _client->OnFailedToConnect.Unsubscribe(*_failedToConnectHandler);
        if (_client->IsConnected()) _client->Disconnect();
        _client->Destroy();
    }
    _disconnectedHandler.reset();
    _failedToConnectHandler.reset();
    auto client = CreateMetagameClient(_options.offline);
    _disconnectedHandler =
        client->OnDisconnected.Subscribe([this](const std::string& err, const std::string& msg) { OnDisconnected(err, msg); });
    _failedToConnectHandler = client->OnFailedToConnect.Subscribe([](const std::string&, const std::string&) {});
}

void App::MakeProviders() {
    if (_requestHandler && _abortHandler) _requestHandler->AbortCallback.Unsubscribe(*_abortHandler);
    _abortHandler.reset();
    _requestHandler = MetagameRequestHandler::Create(_client);
    _abortHandler = _requestHandler->AbortCallback.Subscribe([this](const auto&, const auto&) { Reconnect(); });
    _authenticationProvider = std::make_shared<AuthenticationProvider>(_requestHandler);
    _gameContext.MatchProvider = std::make_shared<MatchProvider>(_requestHandler);
    _gameContext.ProfileProvider = std::make_shared<ProfileProvider>(_requestHandler);
    _gameContext.RankingProvider = std::make_shared<RankingProvider>(_requestHandler);
    _gameContext.StoreProvider = std::make_shared<StoreProvider>(_requestHandler);
    _gameContext.ChestProvider = std::make_shared<ChestProvider>(_requestHandler);
    _gameContext.CheatsProvider = std::make_shared<CheatsProvider>(_requestHandler);
    DebugPanelOptions::Current().SetMetagameClient(_client);
    _gameContext.ConfigDatabase = Configuration();
}

Task<ConnectionProcessResult> App::ConnectAndLoadProfile(views::IConnectingController& connecting) {
    const auto alive = _alive;
    const auto abandoned = [] { return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::None); };
    // A token that cannot be read is no token: the player signs in afresh rather than never.
    const UniqueId token = AccessTokenKeychain().GetKeychain().value_or(UniqueId::Empty);
    int unusableAnswers = 0;
    std::string unusableReason;
    std::shared_ptr<PrivateProfile> profile;

    while (!profile) {
        ++_loginAttempts;
        _analytics->StartConnection();
        ReplaceClient();
        MakeProviders();
        auto client = _client;
        auto authentication = _authenticationProvider;
        connecting.UpdateProgress(0.1f);
        connecting.UpdateState(Progress::Connecting);
        const auto [host, port] = MetagameAddress();
        const bool connected = co_await client->Connect(host, port);
        if (!*alive) co_return abandoned();
        connecting.UpdateProgress(0.2f);
        if (!connected) {
            Logger::LogWarning("App: no connection to the metagame server at {0}:{1}", host, port);
            connecting.UpdateState(Progress::Fail);
            co_await Wait(_options.retryDelaySeconds);
            if (!*alive) co_return abandoned();
            continue;
        }
        _analytics->ClientFirstConnect();
        _analytics->ClientConnect();
        connecting.UpdateProgress(0.4f);

        const auto [authError, answer] = co_await authentication->AuthenticateUser(token);
        if (!*alive) co_return abandoned();
        connecting.UpdateProgress(0.6f);
        if (authError) {
            connecting.UpdateState(Progress::Fail);
            if (MeetsForceUpdateCondition(*authError))
                co_return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::UpdateRequired);
            Logger::LogWarning("App: the login was refused: {0}", authError->ToString());
            if (IsUnusableAnswer(*authError)) {
                unusableReason = authError->ToString();
                if (++unusableAnswers >= _options.unusableAnswersBeforeGivingUp) break;
            }
            co_await Wait(_options.retryDelaySeconds);
            if (!*alive) co_return abandoned();
            continue;
        }
        _analytics->Authenticate();

        const auto [hashError, hashes] = co_await authentication->GetConfigHashes(ConfigDatabase::ConfigFilesNames());
        if (!*alive) co_return abandoned();
        if (hashError) {
            Logger::LogWarning("App: the configuration hashes were refused: {0}", hashError->ToString());
            connecting.UpdateState(Progress::Fail);
            co_await Wait(_options.retryDelaySeconds);
            if (!*alive) co_return abandoned();
            continue;
        }
        connecting.UpdateProgress(0.8f);

        std::map<std::string, std::string> serverHashes;
        for (const auto& [file, hash] : hashes->Hashes) serverHashes.emplace(file, hash);
        bool built = false;
        try {
            co_await Configuration()->Load(std::move(serverHashes));
            if (!*alive) co_return abandoned();
            profile = std::make_shared<PrivateProfile>(*answer, _profileAnalytics, Configuration());
            built = true;
        } catch (const TaskCanceledException&) {
            throw;
        } catch (const std::exception& error) {
            unusableReason = error.what();
        }
        if (!built) {
            Logger::LogError("App: no profile can be built from the login answer: {0}", unusableReason);
            connecting.UpdateState(Progress::Fail);
            if (++unusableAnswers >= _options.unusableAnswersBeforeGivingUp) break;
            co_await Wait(_options.retryDelaySeconds);
            if (!*alive) co_return abandoned();
            continue;
        }
        connecting.UpdateProgress(1.0f);
        connecting.UpdateState(Progress::Done);
        co_await Wait(kDoneWaitSeconds);
        if (!*alive) co_return abandoned();
    }
    if (!profile) {
        Logger::LogError("App: gave up the login after {0} answers without a usable profile", unusableAnswers);
        co_return ConnectionProcessResult(nullptr, ConnectionProcessResult::Error::ProfileUnusable, unusableReason);
    }

    AccessTokenKeychain().SaveKeychain(profile->AccessToken());
    Oxbel::PlayerProfile::SetPlayerId(profile->PublicId().ToString());
    CrashReportWrapper::SetPlayerId(profile->PublicId().ToString());
    // The store sells to the profile, so it keeps the profile alive for as long as it lives.
    _gameContext.Store = std::shared_ptr<torvane::Store::Store>(new torvane::Store::Store(*profile),
                                                                [profile](torvane::Store::Store* store) { delete store; });
    _gameContext.PrivateProfile = profile;
    co_return ConnectionProcessResult(profile, ConnectionProcessResult::Error::None);
}

std::shared_ptr<IMetagameClient> App::CreateMetagameClient(bool offline) {
    if (offline) {
        if (_options.offlineRoutes.empty()) _options.offlineRoutes = NewPlayerRoutes();
        _client = std::make_shared<MetagameClient::OfflineMetagameClient>(_options.offlineRoutes);
    } else {
        _client = std::make_shared<MetagameClient::LumoraMetagameClient>(false, kCertificateName);
    }
    return _client;
}

bool App::MeetsForceUpdateCondition(const ErrorResponse& error) { return error.Msg == kForceUpdateMessage; }

void App::Reconnect() {
    // One login at a time: a disconnection and an abort of the same failure ask twice, and a
    // login under way already makes a fresh client. Under the update pop-up nothing starts.
    if (_reconnecting || _loginRunning || !_startupFinished || _updateRequired) return;
    _reconnecting = true;
    ++_reconnectionsStarted;
    _reconnection = RunReconnection();
}

Task<void> App::RunReconnection() {
    const auto alive = _alive;
    co_await Wait(kReconnectWaitSeconds);
    if (!*alive) co_return;
    auto result = co_await ConnectToMetagame();
    if (!*alive) co_return;
    _reconnecting = false;
    switch (result.Err) {
        case ConnectionProcessResult::Error::None:
            if (!_gameContext.OnResync.empty()) _gameContext.OnResync.Invoke();
            break;
        case ConnectionProcessResult::Error::UpdateRequired: ShowForceUpdatePopup(); break;
        case ConnectionProcessResult::Error::ProfileUnusable:
            ShowProfileUnusablePopup(result.Reason, [this, alive] {
                if (*alive) Reconnect();
            });
            break;
    }
}

void App::OnDisconnected(const std::string& err, const std::string& msg) {
    Logger::LogWarning("App: the metagame server disconnected: {0} {1}", err, msg);
    if (_gameContext.ClientMatch && _gameContext.ClientMatch->IsRunning()) return;
    Reconnect();
}

Task<void> App::LoadMenu(bool useTransition) {
    const auto alive = _alive;
    if (_gameContext.ClientMatch) _gameContext.ClientMatch->StopGame();
    co_await _navigator->DismissAll(useTransition ? kDismissAllFade : 0.0f);
    if (!*alive) co_return;
    TaskCompletionSource<void> loaded;
    SceneManager::LoadSceneAsync("Empty", platform::engine::LoadSceneMode::Single)->OnCompleted([loaded]() mutable {
        loaded.TrySetResult();
    });
    co_await Pending(loaded);
    if (!*alive) co_return;
    if (_gameContext.ViewCacher) _gameContext.ViewCacher->CacheMenuViews();
    static_cast<void>(_navigator->GotoState(static_cast<int>(State::Home), nullptr, kHomeFade, nullptr));
    if (!_client || !_client->IsConnected()) Reconnect();
}

void App::LoadTutorial() {
    if (_options.startTutorialRace) {
        _options.startTutorialRace();
        return;
    }
    Logger::LogWarning("App: this client has no tutorial race yet; the player goes to the menu");
    static_cast<void>(LoadMenu(false));
}

void App::ShowForceUpdatePopup() {
    _updateRequired = true;
    _popUpManager.ShowPopUp(_factory->CreateForceUpdateController([] { StorePresenterFactory().CreateStorePresenter()->Present(); }));
}

void App::ShowProfileUnusablePopup(const std::string& reason, std::function<void()> retry) {
    _popUpManager.ShowPopUp(_factory->CreateErrorPopUp(Localized("login.profile_unusable.title"), "001",
                                                       Localized("login.profile_unusable.message"), [retry = std::move(retry), reason] {
                                                           Logger::LogInfo("App: the player retries the login after: {0}", reason);
                                                           retry();
                                                       }));
}

void App::OnStateChanged(int state) {
    _musicController->OnStateChanged(state);
    _analytics->StateChanged(static_cast<NavigatorState>(state));
    _configuredMenuAudioPlayer->OnStateChanged(state);
}

std::unique_ptr<views::IMenuAudioPlayer> App::CreateMenuAudioPlayer() const { return _configuredMenuAudioPlayer->CreateCopy(); }

void App::ReloadGame() {
    CrashReportWrapper::Log("App ReloadGame");
    _reloadRequested = true;
}

void App::Update() {
    if (_gameContext.Store) _gameContext.Store->UpdateOrders();
    NetTime::UpdateClient();
}

}  // namespace torvane::app
