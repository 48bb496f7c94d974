#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CameraStackManager.h"
#include "app/GameContext.h"
#include "app/IConfiguredMenuAudioPlayer.h"
#include "app/IMusicController.h"
#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "metagame/client/IMetagameClient.h"
#include "platform/engine/core/Ref.h"
#include "views/Navigator.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane {
class AuthenticationProvider;
class CheatsPanel;
class ConfigDatabase;
class IProfileAnalytics;
class IRemoteConfig;
class InputCalibrationData;
namespace MetagameClient {
class MetagameRequestHandler;
}
}  // namespace torvane

namespace torvane::platform::engine {
class Entity;
}
namespace torvane::platform::render {
class Camera;
}
namespace torvane::platform::ui {
class Canvas;
}
namespace torvane::views {
class FadeTransition;
class IConnectingController;
}  // namespace torvane::views

namespace torvane::app {

class TorvaneAppPreferences;

// How one run of the client is set up.
struct AppOptions {
    // "host:port" of the metagame server; empty: the address setting of the build.
    std::string metagameAddress;
    // Logs in to the offline client instead of a server.
    bool offline = false;
    // The offline client's canned answers by route; empty: a new player's answers made by the
    // metagame's own rules.
    std::map<std::string, std::string> offlineRoutes;
    // How long the logo shows at least before the login starts.
    double logoSeconds = 0.4;
    // The wait between two login attempts.
    double retryDelaySeconds = 2.0;
    // Login answers in a row from which no profile can be built before the login gives up.
    int unusableAnswersBeforeGivingUp = 3;
    int screenWidth = 1280;
    int screenHeight = 720;
    // Starts the first tutorial race; without it a new player goes to the menu.
    std::function<void()> startTutorialRace;
    // The analytics the client reports to; the game's own when null.
    std::shared_ptr<ITorvaneAnalytics> analytics;
    // The menu music and the configured menu audio player; silent when null.
    std::shared_ptr<IMusicController> musicController;
    std::shared_ptr<IConfiguredMenuAudioPlayer> menuAudioPlayer;
};

// The outcome of a login.
struct ConnectionProcessResult {
    enum class Error {
        None = 0,
        UpdateRequired = 1,
        // The server's login answers build no profile; the player is told and can try again.
        ProfileUnusable = 2,
    };
    ConnectionProcessResult(std::shared_ptr<PrivateProfile> profile, Error err, std::string reason = {})
        : profile(std::move(profile)), Err(err), Reason(std::move(reason)) {}

    std::shared_ptr<PrivateProfile> profile;
    Error Err = Error::None;
    std::string Reason;
};

// The root of the client. Start builds its services, the two contexts, the view loader, the
// navigator with its thirteen states and the camera stack, then logs in and hands over to the
// menu or to the first tutorial race. It keeps the client online: a lost connection outside a
// running race, or an aborted request, starts one reconnection at a time, which builds a new
// profile and store and raises OnResync. Main thread only; the engine's main loop drives it.
class App {
public:
    static constexpr const char* AccessTokenKeyName = "access_token";

    explicit App(AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The running application object, null when there is none.
    static App* Instance();
    // The remote configuration the start-up made; null before.
    static const std::shared_ptr<IRemoteConfig>& RemoteConfig();

    // Builds the client and starts the client load, which nobody awaits.
    void Start();

    Task<ConnectionProcessResult> InitialConnectToMetagame();
    Task<ConnectionProcessResult> ConnectToMetagame();
    Task<ConnectionProcessResult> ConnectAndLoadProfile(views::IConnectingController& connecting);
    std::shared_ptr<MetagameClient::IMetagameClient> CreateMetagameClient(bool offline);
    static bool MeetsForceUpdateCondition(const MetagameClient::ErrorResponse& error);
    Task<void> LoadStartupLanguage();

    // Starts a reconnection unless one, or any login, is already under way.
    void Reconnect();
    void OnDisconnected(const std::string& err, const std::string& msg);
    Task<void> LoadMenu(bool useTransition);
    void LoadTutorial();
    void ShowForceUpdatePopup();
    void OnStateChanged(int state);
    // A new copy of the configured menu audio player, for the screens' button sounds.
    std::unique_ptr<views::IMenuAudioPlayer> CreateMenuAudioPlayer() const;
    // Asks the owner to destroy this application object, once the frame is over, and to start
    // a new one from the first scene. Nothing of this one runs from here on.
    void ReloadGame();
    bool ReloadRequested() const { return _reloadRequested; }

    // Once a frame: the store's orders, then the network clock.
    void Update();

    GameContext& gameContext() { return _gameContext; }
    views::UIContext& uiContext() { return *_uiContext; }
    views::Navigator& navigator() { return *_navigator; }
    views::PopUpManager& popUpManager() { return _popUpManager; }
    views::ResourcePoolViewLoader& viewLoader() { return *_viewLoader; }
    CameraStackManager& cameraStack() { return *_cameraStack; }
    platform::ui::Canvas* canvas() const;
    const std::shared_ptr<MetagameClient::IMetagameClient>& client() const { return _client; }
    TorvaneAppPreferences& preferences() { return *_preferences; }

    // True from the start of a login (first or reconnection) until it returns.
    bool LoginRunning() const { return _loginRunning; }
    int LoginsStarted() const { return _loginsStarted; }
    // Attempts of the login loop, over every login of the run.
    int LoginAttempts() const { return _loginAttempts; }
    // The connecting pop-up of the login under way, null between logins.
    const views::IConnectingController* Connecting() const { return _connecting.get(); }
    int ReconnectionsStarted() const { return _reconnectionsStarted; }
    // Set when the client load has chosen the menu or the tutorial, or ended on a pop-up.
    bool StartupFinished() const { return _startupFinished; }

private:
    // Waits of the application's own: the ones still pending are cancelled when it goes, so that
    // no routine of it outlives it.
    Task<void> Wait(double seconds);
    Task<void> Pending(TaskCompletionSource<void> wait);
    Task<void> ClientLoad();
    Task<void> RunReconnection();
    void BuildScene();
    void RegisterScenes();
    void RegisterStates();
    void ReplaceClient();
    void MakeProviders();
    std::pair<std::string, int> MetagameAddress() const;
    std::shared_ptr<ConfigDatabase> Configuration();
    void ShowProfileUnusablePopup(const std::string& reason, std::function<void()> retry);
    void AfterFirstLogin(const std::shared_ptr<PrivateProfile>& profile);
    bool CheatsAvailable() const;

    // The scene objects kept across scene loads, destroyed after everything else of the
    // application object, so that a new one starts on a scene without them.
    struct KeptObjects {
        KeptObjects() = default;
        KeptObjects(const KeptObjects&) = delete;
        KeptObjects& operator=(const KeptObjects&) = delete;
        ~KeptObjects();
        std::vector<platform::engine::Ref<platform::engine::Entity>> objects;
    };
    KeptObjects _kept;
    AppOptions _options;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::unique_ptr<TorvaneAppPreferences> _preferences;
    std::shared_ptr<ITorvaneAnalytics> _analytics;
    std::shared_ptr<IProfileAnalytics> _profileAnalytics;
    std::shared_ptr<IMusicController> _musicController;
    std::shared_ptr<IConfiguredMenuAudioPlayer> _configuredMenuAudioPlayer;
    std::unique_ptr<views::IMenuAudioPlayer> _menuAudioCopy;
    // The touch controls' calibration: the default one of this build.
    std::shared_ptr<InputCalibrationData> _inputCalibration;
    GameContext _gameContext;
    views::PopUpManager _popUpManager;
    std::unique_ptr<views::ResourcePoolViewLoader> _viewLoader;
    std::unique_ptr<views::Navigator> _navigator;
    std::unique_ptr<views::UIContext> _uiContext;
    std::unique_ptr<ViewControllerFactory> _factory;
    std::unique_ptr<CameraStackManager> _cameraStack;
    std::shared_ptr<MetagameClient::IMetagameClient> _client;
    std::shared_ptr<MetagameClient::MetagameRequestHandler> _requestHandler;
    std::shared_ptr<AuthenticationProvider> _authenticationProvider;
    std::shared_ptr<ConfigDatabase> _configDatabase;
    std::optional<MetagameClient::IMetagameClient::NetworkEvent::Subscription> _disconnectedHandler;
    std::optional<MetagameClient::IMetagameClient::NetworkEvent::Subscription> _failedToConnectHandler;
    std::optional<std::uint64_t> _abortHandler;
    std::unique_ptr<CheatsPanel> _cheatsPanel;

    platform::engine::Ref<platform::engine::Entity> _root;
    platform::engine::Ref<platform::ui::Canvas> _canvas;
    platform::engine::Ref<views::FadeTransition> _fadeTransition;
    platform::engine::Ref<platform::engine::Entity> _menuAudioPlayer;

    bool _loginRunning = false;
    bool _reconnecting = false;
    bool _startupFinished = false;
    bool _updateRequired = false;
    bool _reloadRequested = false;
    int _loginsStarted = 0;
    int _reconnectionsStarted = 0;
    int _loginAttempts = 0;
    std::shared_ptr<views::IConnectingController> _connecting;
    std::vector<TaskCompletionSource<void>> _pendingWaits;
    std::optional<Task<void>> _clientLoad;
    std::optional<Task<void>> _reconnection;
};

}  // namespace torvane::app
