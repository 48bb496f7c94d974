#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppServices.h"
#include "app/CameraStackManager.h"
#include "app/GameContext.h"
#include "app/IConfiguredMenuAudioPlayer.h"
#include "app/IMusicController.h"
#include "app/OwnedWaits.h"
#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "metagame/client/IMetagameClient.h"
#include "platform/engine/core/Ref.h"
#include "views/Navigator.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane {
class CheatsPanel;
class IRemoteConfig;
}  // namespace torvane

namespace torvane::platform::engine {
class Entity;
}
namespace torvane::platform::ui {
class Canvas;
}
namespace torvane::views {
class IConnectingController;
}

namespace torvane::app {

class LoginSequence;
class TorvaneAppPreferences;

// The root of the client. Start builds its services (AppServices: the two contexts, the view
// loader, the navigator with its thirteen states, the camera stack and the rest), then runs the
// client load: the login (LoginSequence) and the hand-over to the menu or to the first tutorial
// race. It keeps the client online: a lost connection outside a running race, or an aborted
// request, starts one reconnection at a time, which runs the same login again, builds a new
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
    static Task<void> LoadStartupLanguage();

    // Starts a reconnection unless one, or any login, is already under way.
    void Reconnect();
    void OnDisconnected(const std::string& err, const std::string& msg);
    Task<void> LoadMenu(bool useTransition);
    void LoadTutorial();
    // An offline race chosen on a menu screen, and what to do with its end; false when this
    // client cannot run one.
    bool StartShellRace(const WindowedRaceOptions& options, std::function<void(const LocalMatchResult&)> onEnded = {});
    // A race whose states go through the navigator; false when this client cannot run one.
    bool StartScreensRace(const WindowedRaceOptions& options, const WindowedRaceHost& host);
    void ShowForceUpdatePopup();
    void OnStateChanged(int state);
    // A new copy of the configured menu audio player, for the screens' button sounds.
    std::unique_ptr<views::IMenuAudioPlayer> CreateMenuAudioPlayer() const;
    // Asks the owner to destroy this application object, once the frame is over, and to start
    // a new one from the first scene. Nothing of this one runs from here on.
    void ReloadGame();
    bool ReloadRequested() const { return _reloadRequested; }

    // Once a frame: the store's orders, the game server's messages, then the network clock.
    void Update();

    // The services, from Start on.
    AppServices& services() { return *_services; }
    GameContext& gameContext() { return _services->gameContext; }
    views::UIContext& uiContext() { return *_services->uiContext; }
    views::Navigator& navigator() { return *_services->navigator; }
    views::PopUpManager& popUpManager() { return _services->popUpManager; }
    views::ResourcePoolViewLoader& viewLoader() { return *_services->viewLoader; }
    CameraStackManager& cameraStack() { return *_services->cameraStack; }
    platform::ui::Canvas* canvas() const;
    const std::shared_ptr<MetagameClient::IMetagameClient>& client() const;
    TorvaneAppPreferences& preferences() { return *_services->preferences; }

    // True from the start of a login (first or reconnection) until it returns.
    bool LoginRunning() const;
    int LoginsStarted() const;
    // Attempts of the login loop, over every login of the run.
    int LoginAttempts() const;
    // The connecting pop-up of the login under way, null between logins.
    const views::IConnectingController* Connecting() const;
    int ReconnectionsStarted() const { return _reconnectionsStarted; }
    // Set when the client load has chosen the menu or the tutorial, or ended on a pop-up.
    bool StartupFinished() const { return _startupFinished; }

private:
    Task<void> ClientLoad();
    Task<void> RunReconnection();
    void AfterFirstLogin(const std::shared_ptr<PrivateProfile>& profile);
    void ShowProfileUnusablePopup(const std::string& reason, std::function<void()> retry);
    bool CheatsAvailable() const;

    AppOptions _options;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    // Goes after everything that uses it: its kept scene objects go last.
    std::unique_ptr<AppServices> _services;
    OwnedWaits _waits;
    std::unique_ptr<LoginSequence> _login;
    std::unique_ptr<CheatsPanel> _cheatsPanel;
    // The application's own kept object, with its frame hook and the fade.
    platform::engine::Ref<platform::engine::Entity> _root;

    bool _reconnecting = false;
    bool _startupFinished = false;
    bool _updateRequired = false;
    bool _reloadRequested = false;
    int _reconnectionsStarted = 0;
    std::optional<Task<void>> _clientLoad;
    std::optional<Task<void>> _reconnection;
};

}  // namespace torvane::app
