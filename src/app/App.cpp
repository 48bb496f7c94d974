/*
 * Runs the client from its start-up login to the menu or the tutorial and keeps it connected
 * afterwards. Start builds the services, the login and the cheats panel, and as its last step sets
 * off ClientLoad, which repeats the login until a profile is usable or an update is demanded.
 * After that, a dropped connection, an aborted request or a menu load without a connected client
 * leads to Reconnect, whose flags admit one run at a time. The coroutines hold a copy of the
 * shared _alive flag and test it after their waits, because the object can be destroyed while they
 * are suspended.
 */
#include "app/App.h"

#include "app/LoginSequence.h"
#include "app/NotificationProfile.h"
#include "app/StorePresenterFactory.h"
#include "app/TorvaneAppPreferences.h"
#include "app/ViewCacher.h"
#include "app/ViewControllerFactory.h"
#include "config/database/ConfigDatabaseJson.h"
#include "debug/CheatsPanel.h"
#include "debug/DebugPanelOptions.h"
#include "driving/input/InputCalibrationDataJson.h"
#include "foundation/core/Logger.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "match/MatchServices.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/store/Store.h"
#include "net/clock/NetTime.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/netlib/NetLibRuntime.h"
#include "platform/ui/Canvas.h"
#include "services/Analytics.h"
#include "services/Attribution.h"
#include "services/CrashReportWrapper.h"
#include "services/Notifications.h"
#include "services/TorvaneAnalytics.h"
#include "services/TorvaneNotifications.h"
#include "views/ToggleItem.h"
#include "views/popups/ContentFreePopUps.h"

namespace torvane::app {

namespace {

using MetagameClient::ErrorResponse;
using MetagameClient::IMetagameClient;
using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::SceneManager;
using State = GameContext::State;

// Not owned. Start sets it, so an App that was only constructed does not show up in Instance().
App* gInstance = nullptr;

constexpr float kDismissAllFade = 0.5f;
constexpr float kHomeFade = 0.25f;
constexpr double kReconnectWaitSeconds = 0.1;

// The application object's hold on the frame loop and the application's events.
class AppFrame final : public platform::engine::ScriptBehaviour {
public:
    // Borrowed. App's destructor sets it to null before it destroys the entity, hence the test in
    // Update.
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

std::string Localized(const std::string& key) { return views::LocalizedText(key); }

}  // namespace

App::App(AppOptions options) : _options(std::move(options)) {}

// The alive flag falls first, so that a coroutine which resumes during the teardown leaves at its
// next check instead of using members that are going away. The steps below then cut the outside
// pointers before the objects behind them are released.
App::~App() {
    *_alive = false;
    CrashReportWrapper::Log("App OnDestroy");
    _cheatsPanel.reset();
    auto& debug = DebugPanelOptions::Current();
    // The debug options are shared by the whole process and may already hold another App's
    // context, so these pointers are withdrawn only when they belong to this one.
    if (_services && debug.gameContext() == &_services->gameContext) {
        debug.SetGameContext(nullptr);
        debug.SetUIContext(nullptr);
        debug.SetNotifications(nullptr);
    }
    debug.SetMetagameClient(nullptr);
    // The notification module outlives the application: it must not call rules that are gone.
    if (_services && _services->gameContext.Notifications) {
        Oxbel::Modules::Notifications::ClearRegisterLocalSchedulers();
        Oxbel::Modules::Notifications::RegisterCustomRetentationMessages({});
    }
    // The routines waiting on these end now, while everything they hold is still here.
    _waits.CancelAll();
    if (auto* root = _root.Get()) {
        // Cut before the entity is destroyed, so that no frame callback can reach an App that is
        // being torn down.
        if (auto* frame = root->GetComponent<AppFrame>()) frame->app = nullptr;
        Object::DestroyImmediate(root);
    }
    // The login was built from the services and the waits, so it goes while both still exist. The
    // services themselves go with the members, after _waits, because they are declared before it.
    _login.reset();
    if (_services) {
        _services->gameContext.Store.reset();
        _services->gameContext.PrivateProfile.reset();
    }
    if (gInstance == this) gInstance = nullptr;
}

App* App::Instance() { return gInstance; }

const std::shared_ptr<IRemoteConfig>& App::RemoteConfig() { return LoginSequence::RemoteConfig(); }

platform::ui::Canvas* App::canvas() const { return _services ? _services->canvas.Get() : nullptr; }

// Returns a reference, so the null case needs an object that outlives the call: the static empty
// pointer serves while there is no login object.
const std::shared_ptr<IMetagameClient>& App::client() const {
    static const std::shared_ptr<IMetagameClient> none;
    return _login ? _login->client() : none;
}

bool App::LoginRunning() const { return _login && _login->Running(); }
int App::LoginsStarted() const { return _login ? _login->Started() : 0; }
int App::LoginAttempts() const { return _login ? _login->Attempts() : 0; }
const views::IConnectingController* App::Connecting() const { return _login ? _login->Connecting() : nullptr; }

// Returns without waiting for the login; the running task is held in _clientLoad. The services
// must exist before the login, the cheats lambda and the navigator subscription, which all reach
// into them.
void App::Start() {
    gInstance = this;
    MainThreadDispatcher::Attach();
    // What the application's load starts, once per run (a reloaded application finds it
    // started): consent, analytics, then attribution, so that the login's events leave the
    // device and the crash reports know the consent.
    if (!Oxbel::Modules::Analytics::Initialized()) {
        Oxbel::Modules::Analytics::Initialize();
        AttributionModule::Attribution::Start();
    }
    auto* root = Entity::Create("App");
    // LoadMenu loads a scene in Single mode. The entity has to survive that, or the frame hook
    // would be lost with it.
    Object::KeepAcrossSceneLoads(root);
    root->AddComponent<AppFrame>()->app = this;
    _root = root;
    _services = std::make_unique<AppServices>(_options, *root);
    // After the preferences: a saved low quality does not lower the frame rate at start-up.
    platform::engine::Application::SetTargetFrameRate(TorvaneAppPreferences::HighFrameRate);
    // Both handlers can end in Reconnect: an abort goes straight there, while a disconnection
    // first has to pass the running-match test in OnDisconnected.
    _login = std::make_unique<LoginSequence>(
        _options, *_services, _waits, _alive,
        MetagameSession::Handlers{
            .onDisconnected = [this](const std::string& err, const std::string& msg) { OnDisconnected(err, msg); },
            .onAbort = [this] { Reconnect(); },
        });
    // A lambda and not a fixed pointer, because the answer changes during a run: the panel gets
    // null offline, during a login and while the client is not connected.
    _cheatsPanel = std::make_unique<CheatsPanel>([this] { return CheatsAvailable() ? _services->gameContext.CheatsProvider : nullptr; });
    // Subscribed before the client load begins, so that the first GotoState already reaches the
    // music and the analytics.
    _services->navigator->OnStateChanged.Subscribe([this](int state) { OnStateChanged(state); });
    _clientLoad = ClientLoad();
}

bool App::CheatsAvailable() const { return !_options.offline && !LoginRunning() && client() && client()->IsConnected(); }

// This and the other calls passed on through _login need Start to have run; the static ones do
// not.
Task<ConnectionProcessResult> App::InitialConnectToMetagame() { return _login->InitialConnectToMetagame(); }

Task<ConnectionProcessResult> App::ConnectToMetagame() { return _login->ConnectToMetagame(); }

Task<ConnectionProcessResult> App::ConnectAndLoadProfile(views::IConnectingController& connecting) {
    return _login->ConnectAndLoadProfile(connecting);
}

std::shared_ptr<IMetagameClient> App::CreateMetagameClient(bool offline) { return _login->CreateMetagameClient(offline); }

bool App::MeetsForceUpdateCondition(const ErrorResponse& error) { return LoginSequence::MeetsForceUpdateCondition(error); }

Task<void> App::LoadStartupLanguage() { return LoginSequence::LoadStartupLanguage(); }

// Makes the first login and repeats it for as long as the answers build no profile. With the
// results ProfileUnusable, ProfileUnusable, None, the player sees two pop-ups and AfterFirstLogin
// runs once.
Task<void> App::ClientLoad() {
    // The copied shared pointer lives in the coroutine frame, so the flag can still be read when
    // the App itself is gone.
    const auto alive = _alive;
    auto result = co_await InitialConnectToMetagame();
    if (!*alive) co_return;
    while (result.Err == ConnectionProcessResult::Error::ProfileUnusable) {
        // Each pass needs a new source: one that is already completed would not hold the next
        // wait.
        TaskCompletionSource<void> retry;
        ShowProfileUnusablePopup(result.Reason, [retry]() mutable { retry.TrySetResult(); });
        co_await _waits.Pending(retry);
        if (!*alive) co_return;
        result = co_await ConnectToMetagame();
        if (!*alive) co_return;
    }
    if (result.Err == ConnectionProcessResult::Error::UpdateRequired) {
        ShowForceUpdatePopup();
        // Start-up counts as over although no menu follows. Reconnect still refuses, since
        // ShowForceUpdatePopup has raised _updateRequired.
        _startupFinished = true;
        co_return;
    }
    // Only Error::None gets this far, so the profile is taken to be present; AfterFirstLogin
    // dereferences it without a test.
    AfterFirstLogin(result.profile);
}

// Runs once for an App, after its first good login. Later logins reach the notifications through
// the OnResync subscription made here, so subscribing again would notify twice.
void App::AfterFirstLogin(const std::shared_ptr<PrivateProfile>& profile) {
    auto& context = _services->gameContext;
    context.ViewCacher = std::make_shared<ViewCacher>(*_services->viewLoader);
    context.Notifications = std::make_shared<TorvaneNotifications>(std::make_shared<NotificationProfile>(profile));
    context.Notifications->Initialize();
    // After a reconnection the context holds the newly built profile.
    context.OnResync.Subscribe([&context] {
        if (context.PrivateProfile) context.Notifications->OnResync(std::make_shared<NotificationProfile>(context.PrivateProfile));
    });
    auto& debug = DebugPanelOptions::Current();
    debug.SetGameContext(&context);
    debug.SetUIContext(_services->uiContext.get());
    debug.SetNotifications(context.Notifications.get());
    debug.SetInputCurveData(_services->inputCalibration);
    // Done before the Intro step is asked about, so that the choice between menu and tutorial sees
    // the profile with the skip applied.
    profile->SkipTutorialUpToRace(profile->RaceCount());
    // Set before LoadMenu, whose last step may call Reconnect; that call is dropped while this
    // flag is false.
    _startupFinished = true;
    if (profile->IsTutorialStepFinished(PrivateProfile::TutorialStep::Intro)) {
        static_cast<void>(LoadMenu(false));
    } else {
        LoadTutorial();
    }
}

// A refused request is dropped, not queued. Until start-up has finished, ClientLoad does its own
// retries, and a second login from here would run beside them.
void App::Reconnect() {
    // One login at a time: a disconnection and an abort of the same failure ask twice, and a
    // login under way already makes a fresh client. Under the update pop-up nothing starts.
    if (_reconnecting || LoginRunning() || !_startupFinished || _updateRequired) return;
    // Raised before the coroutine starts. If a disconnection arrives and an abort follows 0.05 s
    // later, the 0.1 s wait is still running and LoginRunning is false, so this flag alone turns
    // the abort away.
    _reconnecting = true;
    ++_reconnectionsStarted;
    _reconnection = RunReconnection();
}

Task<void> App::RunReconnection() {
    const auto alive = _alive;
    co_await _waits.Wait(kReconnectWaitSeconds);
    if (!*alive) co_return;
    auto result = co_await ConnectToMetagame();
    if (!*alive) co_return;
    // Lowered before the result is handled, because what follows can lead to Reconnect again, and
    // that request would be lost with the flag still up.
    _reconnecting = false;
    switch (result.Err) {
        case ConnectionProcessResult::Error::None: {
            auto& resync = _services->gameContext.OnResync;
            if (!resync.empty()) resync.Invoke();
            break;
        }
        case ConnectionProcessResult::Error::UpdateRequired: ShowForceUpdatePopup(); break;
        case ConnectionProcessResult::Error::ProfileUnusable:
            // The button is pressed after this coroutine has ended, so the callback carries its
            // own copy of the alive flag.
            ShowProfileUnusablePopup(result.Reason, [this, alive] {
                if (*alive) Reconnect();
            });
            break;
    }
}

void App::OnDisconnected(const std::string& err, const std::string& msg) {
    Logger::LogWarning("App: the metagame server disconnected: {0} {1}", err, msg);
    const auto& match = _services->gameContext.ClientMatch;
    // A running match is left alone. The connection is made up for later, when LoadMenu finds the
    // client not connected.
    if (match && match->IsRunning()) return;
    Reconnect();
}

// Stops the match, clears the navigator, swaps the scene and only then enters Home. The context
// reference points into _services, so after each wait it may be used only once the alive flag has
// been checked.
Task<void> App::LoadMenu(bool useTransition) {
    const auto alive = _alive;
    auto& context = _services->gameContext;
    if (context.ClientMatch) context.ClientMatch->StopGame();
    co_await _services->navigator->DismissAll(useTransition ? kDismissAllFade : 0.0f);
    if (!*alive) co_return;
    TaskCompletionSource<void> loaded;
    // Turns the engine's completion callback into something the coroutine can await. The callback
    // holds a copy of the source, so it stays valid even if this App goes before the load ends.
    SceneManager::LoadSceneAsync("Empty", platform::engine::LoadSceneMode::Single)->OnCompleted([loaded]() mutable {
        loaded.TrySetResult();
    });
    co_await _waits.Pending(loaded);
    if (!*alive) co_return;
    if (context.ViewCacher) context.ViewCacher->CacheMenuViews();
    static_cast<void>(_services->navigator->GotoState(static_cast<int>(State::Home), nullptr, kHomeFade, nullptr));
    // Picks up a connection lost during a race, which OnDisconnected ignored. Reconnect itself
    // sorts out whether a login is already under way.
    if (!client() || !client()->IsConnected()) Reconnect();
}

void App::LoadTutorial() {
    if (_options.startTutorialRace) {
        _options.startTutorialRace();
        return;
    }
    Logger::LogWarning("App: this client has no tutorial race yet; the player goes to the menu");
    static_cast<void>(LoadMenu(false));
}

// True means only that the race was handed on, not that it has begun or ended. On refusal onEnded
// is dropped without being called.
bool App::StartShellRace(const WindowedRaceOptions& options, std::function<void(const LocalMatchResult&)> onEnded) {
    if (!_options.startShellRace) {
        Logger::LogWarning("App: this client runs no race from the menu");
        return false;
    }
    _options.startShellRace(options, std::move(onEnded));
    return true;
}

bool App::StartScreensRace(const WindowedRaceOptions& options, const WindowedRaceHost& host) {
    if (!_options.startScreensRace) return false;
    _options.startScreensRace(options, host);
    return true;
}

void App::ShowForceUpdatePopup() {
    // Nothing in this class lowers the flag again, so reconnections stay off for the rest of this
    // object's life.
    _updateRequired = true;
    _services->popUpManager.ShowPopUp(
        _services->factory->CreateForceUpdateController([] { StorePresenterFactory().CreateStorePresenter()->Present(); }));
}

void App::ShowProfileUnusablePopup(const std::string& reason, std::function<void()> retry) {
    // The reason goes only to the log when the player retries; the pop-up shows the localized
    // text.
    _services->popUpManager.ShowPopUp(_services->factory->CreateErrorPopUp(
        Localized("login.profile_unusable.title"), "001", Localized("login.profile_unusable.message"), [retry = std::move(retry), reason] {
            Logger::LogInfo("App: the player retries the login after: {0}", reason);
            retry();
        }));
}

// The number is a GameContext::State cast to int, as RegisterStates gave it to the navigator.
void App::OnStateChanged(int state) {
    _services->musicController->OnStateChanged(state);
    _services->analytics->StateChanged(static_cast<NavigatorState>(state));
    _services->configuredMenuAudioPlayer->OnStateChanged(state);
}

std::unique_ptr<views::IMenuAudioPlayer> App::CreateMenuAudioPlayer() const { return _services->configuredMenuAudioPlayer->CreateCopy(); }

void App::ReloadGame() {
    CrashReportWrapper::Log("App ReloadGame");
    // Only a flag, since the caller may be running inside this object. AppRunner::Update sees it
    // after the frame and does the destroying.
    _reloadRequested = true;
}

void App::Update() {
    // The store comes with a login, so the first frames find none.
    if (_services->gameContext.Store) _services->gameContext.Store->UpdateOrders();
    // The game server's messages, for a match the shell runs.
    platform::netlib::NetLibRuntime::Pump();
    NetTime::UpdateClient();
}

}  // namespace torvane::app
