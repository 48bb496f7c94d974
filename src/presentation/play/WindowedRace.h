#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/driving/ControlType.h"
#include "platform/engine/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/InputEvent.h"
#include "platform/render/Renderer.h"

namespace torvane {

class ClientLocalMatch;
class ConfigDatabase;
class IRaceProfile;
class RaceScene;

// What `torvane --race NAME` without --headless is asked to play.
struct WindowedRaceOptions {
    std::string race;
    // A track's id or its title.
    std::optional<std::string> track;
    std::optional<int> laps;
    ControlType controls = ControlType::Keyboard;
    bool autopilot = false;
    // The racers' badges float over the cars in the world instead of sitting on the HUD.
    bool worldTags = false;
    std::uint32_t seed = 1;
    // Offscreen: the frame at this race time goes into the file, and the autopilot drives.
    std::optional<std::filesystem::path> screenshot;
    double at = 0.0;
    int width = 1280;
    int height = 720;

    // None, with why in error, for a command line that is not a windowed race's.
    static std::optional<WindowedRaceOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* Usage();
};

// Whom a logged-in client races: its own profile and the configuration its login loaded. The
// race then keeps the player's progress where the client keeps it.
struct WindowedRacePlayer {
    std::shared_ptr<IRaceProfile> profile;
    std::shared_ptr<ConfigDatabase> config;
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
    ~WindowedRace();
    WindowedRace(const WindowedRace&) = delete;
    WindowedRace& operator=(const WindowedRace&) = delete;

    void OnInput(const platform::render::InputEvent& event);
    // The scene as the active race camera sees it, then the HUD.
    void Draw(platform::render::Renderer& renderer);

    // The race is over (or the first tutorial race's coach has finished).
    bool Ended() const;
    // Seconds raced since the start lights went out; 0 before.
    float RaceTime() const;
    bool Racing() const;
    ClientLocalMatch& Match() const;
    // None until the track has loaded.
    const RaceScene* Scene() const;
    // The player's car's screen point in the last frame drawn (pixels, origin lower left; z the
    // depth); none before a car is in view.
    std::optional<platform::engine::Vector3> PlayerScreenPoint() const { return _playerScreenPoint; }
    // The camera the scene is drawn through, placed where the race camera was at the last draw.
    const platform::render::Camera* ViewCamera() const;

private:
    struct Parts;
    explicit WindowedRace(std::unique_ptr<Parts> parts);
    void CreateSceneOnceLoaded();
    void FitControlAreas(int width, int height);

    std::unique_ptr<Parts> _parts;
    std::optional<platform::engine::Vector3> _playerScreenPoint;
};

// `torvane --race ...` with a window, or offscreen with --screenshot; the exit code.
int RunWindowedRace(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace torvane
