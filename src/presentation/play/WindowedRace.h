#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/WindowedRaceOptions.h"
#include "platform/engine/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/InputEvent.h"
#include "platform/render/Renderer.h"

namespace torvane {

namespace platform::ui {
class Canvas;
}

class AGameController;
class ClientLocalMatch;
class ClientOnlineMatch;
class ConfigDatabase;
class DefaultAssistLevels;
class GameCameraController;
class HeadlessHudTutorialController;
class IHudInputController;
class IRaceProfile;
class IRaceScreens;
class MatchAnalytics;
class RaceScene;
class ScenePostStack;
class TrackData;
struct HeadlessRaceSettings;
struct LocalMatchResult;
struct MatchContext;

// Whom a logged-in client races: its own profile and the configuration its login loaded. The
// race then keeps the player's progress where the client keeps it.
// The device's saved control scheme reaches the race through savedControl (given the
// configuration's default scheme) unless the options name one; a scheme the player picks in
// the race goes to saveControl. Without them the race takes the default and keeps a pick to
// itself.
struct WindowedRacePlayer {
    std::shared_ptr<IRaceProfile> profile;
    std::shared_ptr<ConfigDatabase> config;
    std::function<ControlType(ControlType defaultControl)> savedControl;
    std::function<void(ControlType)> saveControl;
    // The device's volumes, 0 to 100, for a race that is the program's whole run.
    int musicVolume = 100;
    int sfxVolume = 100;
};

// What an application around the race lends it. Without it the race is the window's whole
// run: its states go nowhere and it ends by itself.
struct WindowedRaceHost {
    // The screens the race's states and pop-ups go to, wrapped around the race's own (its HUD,
    // controls and cameras), which are handed in.
    std::function<std::shared_ptr<IRaceScreens>(std::shared_ptr<IRaceScreens> own)> screens;
    // A match found and joined elsewhere, raced on its track instead of an offline match.
    std::shared_ptr<ClientOnlineMatch> online;
    std::shared_ptr<const TrackData> track;
};

// Drawn on top of the race each frame: the race's HUD.
class IRaceHudLayer {
public:
    virtual ~IRaceHudLayer() = default;
    virtual void Draw(platform::render::Renderer& renderer) = 0;
};

// One race played in a window: the offline match with the player's car on the chosen control
// scheme (or the autopilot) and the bots, the race cameras, the window's input and the race
// drawn each frame. Whoever owns the window runs the main loop and hands over its input and
// renderer; the race never opens or closes a window itself.
class WindowedRace {
public:
    // Loads the configuration and starts the match; none, with why on err, when it cannot.
    // A fresh player of its own, whose progress goes to a preference file of its own.
    static std::unique_ptr<WindowedRace> Start(const WindowedRaceOptions& options, std::ostream& err);
    // The client's player; the device preference store is left as it is.
    static std::unique_ptr<WindowedRace> Start(const WindowedRaceOptions& options, WindowedRacePlayer player, std::ostream& err);
    // The client's player, in the application's screens; the online match of the host, when it
    // names one, is started here with the race's controls and screens.
    static std::unique_ptr<WindowedRace> Start(const WindowedRaceOptions& options, WindowedRacePlayer player, WindowedRaceHost host,
                                               std::ostream& err);
    ~WindowedRace();
    WindowedRace(const WindowedRace&) = delete;
    WindowedRace& operator=(const WindowedRace&) = delete;

    // The window's input: pointer presses go to the HUD's widgets first, and a press that
    // starts on one is never a steering finger. C switches to the next race camera.
    void OnInput(const platform::render::InputEvent& event);
    // The scene as the active race camera sees it, then the HUD.
    void Draw(platform::render::Renderer& renderer);

    // The race is over, given up, or the first tutorial race's coach has finished.
    bool Ended() const;
    // The player gave the race up from the HUD's back button.
    bool GaveUp() const;
    // The scheme the player drives with.
    ControlType Controls() const;
    // The race was abandoned: its track did not load, and the race logged why.
    bool Abandoned() const;
    // Seconds raced since the start lights went out; 0 before.
    float RaceTime() const;
    bool Racing() const;
    // The role the drawn camera's effects take: "preview", "raceEnd" or "race".
    const char* CameraRole() const;
    // The offline match; an online race has none.
    ClientLocalMatch& Match() const;
    // The race's controller, offline or online; none once the match has released it.
    AGameController* GameController() const;
    // How the match ended; none before.
    std::optional<LocalMatchResult> Result() const;
    IRaceProfile& Profile() const;
    // None until the track has loaded.
    const RaceScene* Scene() const;
    // The player's car's screen point in the last frame drawn (pixels, origin lower left; z the
    // depth); none before a car is in view.
    std::optional<platform::engine::Vector3> PlayerScreenPoint() const { return _playerScreenPoint; }
    // The camera the scene is drawn through, placed where the race camera was at the last draw.
    const platform::render::Camera* ViewCamera() const;
    // The look of the track's scene: its volumes and effects; none until the track has loaded.
    const ScenePostStack* Look() const;
    // The HUD's canvas, laid out for the last frame drawn.
    platform::ui::Canvas* HudCanvas() const;

private:
    struct Parts;
    explicit WindowedRace(std::unique_ptr<Parts> parts);

    // Start's stages, in the order it runs them: the world and the content, the match, then
    // what the player sees and touches.
    static bool PrepareWorld(const WindowedRaceOptions& options, std::ostream& err);
    static void LoadStrings(Parts& parts);
    static bool LoadConfiguration(Parts& parts, std::shared_ptr<ConfigDatabase> loaded, std::ostream& err);
    static std::optional<HeadlessRaceSettings> SettingsFor(const WindowedRaceOptions& options, const ConfigDatabase& config,
                                                           std::ostream& err);
    static void CreateMatch(Parts& parts, std::shared_ptr<IRaceProfile> profile, const HeadlessRaceSettings& settings,
                            const MatchAnalytics& analytics);
    static void JoinMatch(Parts& parts, std::shared_ptr<IRaceProfile> profile, WindowedRaceHost& host);
    static GameCameraController* CreateCameras(Parts& parts);
    static ControlType ChooseControls(const WindowedRaceOptions& options, const WindowedRacePlayer& player, const ConfigDatabase& config);
    static std::shared_ptr<IHudInputController> CreateControls(Parts& parts, GameCameraController* cameras,
                                                               const std::shared_ptr<DefaultAssistLevels>& defaultLevels);
    static std::shared_ptr<HeadlessHudTutorialController> CreateTutorial(const HeadlessRaceSettings& settings,
                                                                         const ConfigDatabase& config);
    static MatchContext CreateScreens(Parts& parts, GameCameraController* cameras, std::shared_ptr<IHudInputController> input,
                                      std::shared_ptr<HeadlessHudTutorialController> tutorial,
                                      const std::shared_ptr<DefaultAssistLevels>& defaultLevels);
    void SwitchCamera();
    void UpdateCarSounds();
    void CreateSceneOnceLoaded();
    void FitControlAreas(int width, int height);

    std::unique_ptr<Parts> _parts;
    std::optional<platform::engine::Vector3> _playerScreenPoint;
};

// `torvane --race ...` with a window, or offscreen with --screenshot; the exit code. The
// player's profile is the race's own; the rest of the player (the saved scheme) may be given.
int RunWindowedRace(const WindowedRaceOptions& options, std::ostream& out, std::ostream& err);
int RunWindowedRace(const WindowedRaceOptions& options, WindowedRacePlayer player, std::ostream& out, std::ostream& err);

}  // namespace torvane
