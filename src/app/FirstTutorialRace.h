#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "foundation/tasks/Task.h"
#include "match/ClientLocalMatch.h"
#include "platform/render/InputEvent.h"
#include "platform/render/Renderer.h"
#include "presentation/play/WindowedRace.h"

namespace torvane::app {

class App;
class GameContext;

// `torvane --race ...` from the shell: the race's own player, on the scheme saved on the device
// unless the command line names one; the exit code.
int RunShellRace(const WindowedRaceOptions& options, std::ostream& out, std::ostream& err);

// A new player's first tutorial race played in the shell's own frame: started by the
// application's tutorial hook, drawn and fed in place of the menus while it runs, and handed
// over to the menu once the race coach has finished, with the intro step marked done. The
// owner calls Update once a frame after the engine's frame. Main thread only.
class FirstTutorialRace {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        // The autopilot drives: nobody holds the keys of an offscreen run.
        bool autopilot = false;
    };

    explicit FirstTutorialRace(Options options);
    ~FirstTutorialRace();
    FirstTutorialRace(const FirstTutorialRace&) = delete;
    FirstTutorialRace& operator=(const FirstTutorialRace&) = delete;

    // Starts the race; when it cannot start, the player goes to the menu.
    void Start(App& app);
    // Another offline race, chosen on a menu screen, played the same way; its end goes to the menu,
    // marks no tutorial step and is told to onEnded (which may be empty).
    void Start(App& app, const WindowedRaceOptions& race, std::function<void(const LocalMatchResult&)> onEnded = {});
    // A race in the shell's screens: its states go through the navigator (the HUD and race
    // finished states, the podium or the race-over pop-up), whose way home ends it. The shell's
    // canvas is drawn over it and takes the presses that land on its widgets; the race stops
    // once the navigator has left the race's states.
    void Start(App& app, const WindowedRaceOptions& race, WindowedRaceHost host);
    bool Running() const { return _race != nullptr; }
    // Races started and ended in the shell.
    int Started() const { return _started; }
    int Finished() const { return _finished; }

    // The race's input while it runs; false when there is no race to take it.
    bool OnInput(const platform::render::InputEvent& event);
    // Ends a race that is over and goes to the menu.
    void Update();
    // Draws the race into the frame; false when there is none and the shell draws itself.
    bool Draw(platform::render::Renderer& renderer);
    // The race while it runs.
    WindowedRace* Race() const { return _race.get(); }

    // The logged-in player with the device's scheme, saved again when the tutorial changes it.
    static WindowedRacePlayer ShellRacePlayer(const GameContext& context);

private:
    void Launch(App& app, const WindowedRaceOptions& race, std::optional<WindowedRaceHost> host);
    void Finish();
    // The navigator has left the race's states for good.
    bool LeftRaceStates();
    static Task<void> TellOnceHome(App* app, std::function<void(const LocalMatchResult&)> onEnded, LocalMatchResult ended);

    Options _options;
    App* _app = nullptr;
    bool _intro = false;
    bool _inShellScreens = false;
    bool _sawRaceState = false;
    bool _pointerToShell = false;
    std::function<void(const LocalMatchResult&)> _onEnded;
    std::unique_ptr<WindowedRace> _race;
    int _started = 0;
    int _finished = 0;
};

}  // namespace torvane::app
