/*
 * Runs the client from command line to exit code: options are taken out of the arguments, a frame
 * host is opened, and audio, application runner and input are built around it before host->Run
 * hands control to two callbacks. Input goes to the console, then to a running tutorial race, and
 * last to the menus. A frame updates the application, draws the race or the menus, and puts the
 * console on top. The exit code is 0 for help, 2 for bad arguments, 1 when the host does not open,
 * and otherwise what the loop answers.
 */
#include "app/ClientProgram.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/App.h"
#include "app/AppRunner.h"
#include "app/ConfiguredMenuAudioPlayer.h"
#include "app/MusicController.h"
#include "app/TorvaneAppPreferences.h"
#include "cli/HeadlessRace.h"
#include "debug/DebugPanelOptions.h"
#include "foundation/text/LocalizationManager.h"
#include "platform/console/DebugConsole.h"
#include "platform/engine/core/World.h"
#include "platform/render/FrameHost.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "presentation/audio/GameAudio.h"
#include "presentation/audio/VolumeSettings.h"
#include "presentation/scene/WindowInput.h"

namespace torvane::app {

namespace {

namespace render = platform::render;

// Offscreen frames are paced as a window's would be, so that the login's waits and the
// server's answers fall in the frames they would on a screen.
class FramePacer {
public:
    // Deadlines step by 16667 microseconds from the previous deadline, not from now, so small
    // sleep errors do not add up. A frame that took 10 ms sleeps about 6.7 ms more; one that took
    // 20 ms moves the deadline to now, so that a slow stretch is not followed by a burst of
    // unpaced frames.
    void Wait() {
        _next += std::chrono::microseconds(16667);
        const auto now = std::chrono::steady_clock::now();
        if (_next > now) {
            std::this_thread::sleep_until(_next);
        } else {
            _next = now;
        }
    }

private:
    std::chrono::steady_clock::time_point _next = std::chrono::steady_clock::now();
};

struct ClientOptions {
    AppOptions app;
    // The debug console opens with the first frame: an offscreen run has no key to press.
    bool console = false;
};

// Takes out the client's own options and leaves the others in their order for the frame host:
// "--offline --size 640x480" leaves "--size 640x480". On an error the arguments stay as they were,
// though options read before it are already set.
bool TakeClientOptions(std::vector<std::string>& arguments, ClientOptions& client, std::string& error) {
    AppOptions& options = client.app;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--offline") {
            options.offline = true;
        } else if (arguments[i] == "--console") {
            client.console = true;
        } else if (arguments[i] == "--metagame") {
            if (i + 1 >= arguments.size() || arguments[i + 1].find(':') == std::string::npos) {
                error = "--metagame needs HOST:PORT";
                return false;
            }
            options.metagameAddress = arguments[++i];
        } else {
            rest.push_back(arguments[i]);
        }
    }
    arguments = std::move(rest);
    return true;
}

}  // namespace

constexpr const char* kClientCommand =
    "torvane [--metagame HOST:PORT] [--offline] [--console] [--screenshot FILE.png [--frames N] [--size WxH]]\n";

std::string ClientUsage() { return std::string("usage: ") + kClientCommand + render::FrameHost::Usage(); }

int RunClient(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
    if (std::find_if(arguments.begin(), arguments.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        arguments.end()) {
        out << HeadlessRace::Usage() << "       " << kClientCommand << render::FrameHost::Usage();
        return 0;
    }
    ClientOptions client;
    AppOptions& options = client.app;
    render::FrameHost::Options hostOptions;
    std::string error;
    if (!TakeClientOptions(arguments, client, error) || !render::FrameHost::TakeOptions(arguments, hostOptions, error)) {
        err << "torvane: " << error << "\n" << ClientUsage();
        return 2;
    }
    if (!arguments.empty()) {
        err << "torvane: unknown argument " << arguments.front() << "\n" << ClientUsage();
        return 2;
    }
    auto host = render::FrameHost::Open(hostOptions, error);
    if (!host) {
        err << "torvane: " << error << "\n";
        return 1;
    }
    options.screenWidth = host->width();
    options.screenHeight = host->height();
    // The result outlives the block below, whose end destroys the runner, the event system and the
    // console before the world is reset.
    int result = 0;
    {
        GameAudio audio({.offscreen = host->offscreen()});
        VolumeSettings::Apply(TorvaneAppPreferences::SavedMusicVolume(), TorvaneAppPreferences::SavedSfxVolume());
        options.musicController = std::make_shared<MusicController>();
        options.menuAudioPlayer = std::make_shared<ConfiguredMenuAudioPlayer>();
        Oxbel::Modules::LocalizationManager localization;
        AppRunner runner(options, {.width = host->width(), .height = host->height(), .autopilot = host->offscreen()});
        runner.Start();
        // The input goes to the canvas of the application object running now.
        std::optional<platform::ui::EventSystem> events(std::in_place, *runner.app().canvas());
        platform::console::DebugConsole console;
        console.SetVisible(client.console);
        WindowInput windowInput;
        DebugPanelOptions::Current().AttachConsole(&console);
        FramePacer pacer;
        auto lastFrame = std::chrono::steady_clock::now();
        result = host->Run(
            [&](const render::InputEvent& event) {
                if (console.HandleInput(event) || runner.tutorial().OnInput(event)) return;
                // The menus' 3D stage reads fingers from the engine's input, the widgets from the canvas.
                windowInput.Push(event);
                if (events) events->Handle(event);
            },
            [&](render::Renderer& renderer) {
                // A reload replaces the application object and its canvas during Update, so the
                // event system bound to the old canvas goes first and a new one is made
                // afterwards.
                if (runner.app().ReloadRequested()) events.reset();
                runner.Update();
                // Offscreen sound moves on by a fixed sixtieth of a second a frame, whatever the
                // frame really took.
                if (host->offscreen()) audio.Advance(1.0 / 60.0);
                if (!events) events.emplace(*runner.app().canvas());
                auto* canvas = runner.app().canvas();
                if (!canvas) return;
                // A running race has drawn the frame itself; otherwise the canvas goes over the
                // scene, at the host's present size.
                if (!runner.tutorial().Draw(renderer)) {
                    canvas->SetScreenSize(host->width(), host->height());
                    render::RenderScene(renderer);
                    canvas->Render(renderer);
                }
                const auto now = std::chrono::steady_clock::now();
                console.Frame(renderer, std::chrono::duration<float>(now - lastFrame).count());
                lastFrame = now;
                if (host->offscreen()) pacer.Wait();
            });
        // The panel options were given a pointer to the local console, so it is taken back before
        // the console is destroyed.
        DebugPanelOptions::Current().AttachConsole(nullptr);
        if (result == 0 && hostOptions.screenshot) out << "torvane: wrote " << hostOptions.screenshot->string() << "\n";
    }
    // Everything the client made goes before the GL context does.
    platform::engine::World::Reset();
    return result;
}

}  // namespace torvane::app
