#include "app/FirstTutorialRace.h"

#include <exception>
#include <optional>
#include <sstream>

#include "app/App.h"
#include "app/TorvaneAppPreferences.h"
#include "cli/HeadlessProfile.h"
#include "foundation/core/Logger.h"
#include "foundation/tasks/TaskScheduler.h"
#include "match/ClientLocalMatch.h"
#include "match/ClientOnlineMatch.h"
#include "metagame/profile/PrivateProfile.h"
#include "platform/ui/Canvas.h"
#include "presentation/play/WindowedRace.h"
#include "views/Navigator.h"
#include "views/NavigatorState.h"

namespace torvane::app {

namespace {

// Seconds between two looks for the home screen.
constexpr double kHomeWait = 0.02;

}  // namespace

FirstTutorialRace::FirstTutorialRace(Options options) : _options(options) {}

// The application may be gone already; its context only borrows the match.
FirstTutorialRace::~FirstTutorialRace() = default;

void FirstTutorialRace::Start(App& app) {
    WindowedRaceOptions options;
    options.race = "tutorial1";
    Start(app, options);
    _intro = true;
}

void FirstTutorialRace::Start(App& app, const WindowedRaceOptions& race, std::function<void(const LocalMatchResult&)> onEnded) {
    if (_race) return;
    _onEnded = std::move(onEnded);
    Launch(app, race, std::nullopt);
}

void FirstTutorialRace::Start(App& app, const WindowedRaceOptions& race, WindowedRaceHost host) {
    if (_race) return;
    _onEnded = nullptr;
    Launch(app, race, std::move(host));
}

void FirstTutorialRace::Launch(App& app, const WindowedRaceOptions& race, std::optional<WindowedRaceHost> host) {
    _app = &app;
    _intro = false;
    _inShellScreens = host.has_value();
    _sawRaceState = false;
    _pointerToShell = false;
    const auto online = host ? host->online : nullptr;
    WindowedRaceOptions options = race;
    options.width = _options.width;
    options.height = _options.height;
    options.autopilot = _options.autopilot;
    std::ostringstream why;
    const auto& context = app.gameContext();
    try {
        // The logged-in player races, so that the race leaves the device's preferences where
        // the client keeps them.
        if (context.PrivateProfile && context.ConfigDatabase) {
            _race = host ? WindowedRace::Start(options, ShellRacePlayer(context), std::move(*host), why)
                         : WindowedRace::Start(options, ShellRacePlayer(context), why);
        } else {
            why << "nobody is logged in";
        }
    } catch (const std::exception& failure) {
        why << failure.what();
    }
    if (!_race) {
        if (online) online->StopGame();
        Logger::LogError("App: the {0} race does not start, the player goes to the menu: {1}", options.race, why.str());
        static_cast<void>(app.LoadMenu(false));
        return;
    }
    ++_started;
    // The race owns its match: the context holds it only while the race lives, so that a lost
    // connection meanwhile is left to the race.
    app.gameContext().ClientMatch =
        online ? std::shared_ptr<IMatchClient>(online) : std::shared_ptr<IMatchClient>(std::shared_ptr<IMatchClient>{}, &_race->Match());
}

WindowedRacePlayer FirstTutorialRace::ShellRacePlayer(const GameContext& context) {
    WindowedRacePlayer player{
        std::make_shared<HeadlessProfile>(context.PrivateProfile, context.ConfigDatabase), context.ConfigDatabase, {}, {}};
    // The scheme the player chose on this device, and the one picked in the tutorial's pop-up.
    if (TorvaneAppPreferences* preferences = context.Preferences) {
        player.savedControl = [preferences](ControlType defaultControl) {
            const ControlType selected = preferences->SelectedControl();
            return selected == ControlType::None ? TorvaneAppPreferences::SavedControl(defaultControl) : selected;
        };
        player.saveControl = [preferences](ControlType scheme) { preferences->CacheSelectedControl(scheme); };
    } else {
        player.savedControl = [](ControlType defaultControl) { return TorvaneAppPreferences::SavedControl(defaultControl); };
    }
    return player;
}

int RunShellRace(const WindowedRaceOptions& options, std::ostream& out, std::ostream& err) {
    WindowedRacePlayer player;
    player.savedControl = [](ControlType defaultControl) { return TorvaneAppPreferences::SavedControl(defaultControl); };
    player.musicVolume = TorvaneAppPreferences::SavedMusicVolume();
    player.sfxVolume = TorvaneAppPreferences::SavedSfxVolume();
    return RunWindowedRace(options, std::move(player), out, err);
}

bool FirstTutorialRace::OnInput(const platform::render::InputEvent& event) {
    if (!_race) return false;
    using Kind = platform::render::InputEvent::Kind;
    // A press on a widget of the shell (the race finished overlay, a pop-up) is the shell's,
    // up to its release.
    if (_inShellScreens && event.kind == Kind::PointerDown) {
        const platform::ui::Canvas* canvas = _app->canvas();
        _pointerToShell = canvas && !canvas->RaycastAll(event.position).empty();
    }
    const bool pointer = event.kind == Kind::PointerDown || event.kind == Kind::PointerUp || event.kind == Kind::PointerMove;
    if (_inShellScreens && pointer && _pointerToShell) {
        if (event.kind == Kind::PointerUp) _pointerToShell = false;
        return false;
    }
    _race->OnInput(event);
    return true;
}

void FirstTutorialRace::Update() {
    if (!_race) return;
    if (!_inShellScreens) {
        if (_race->Ended()) Finish();
        return;
    }
    if (_race->Abandoned() || _race->GaveUp() || LeftRaceStates()) Finish();
}

bool FirstTutorialRace::LeftRaceStates() {
    const views::Navigator& navigator = _app->navigator();
    const auto state = static_cast<NavigatorState>(navigator.CurrentState());
    const bool raceState = state == NavigatorState::Hud || state == NavigatorState::HudVersusState ||
                           state == NavigatorState::RaceFinished || state == NavigatorState::TrackPreview;
    if (raceState) {
        _sawRaceState = true;
        return false;
    }
    // Until the race's first state the screen that started it is still up; a race that never
    // got that far leaves through the menu or a podium all the same.
    const bool left = _sawRaceState || state == NavigatorState::Home || state == NavigatorState::Podium;
    // A podium's transition still runs the match's last step (the release of its cars).
    return left && navigator.State().Active();
}

bool FirstTutorialRace::Draw(platform::render::Renderer& renderer) {
    if (!_race) return false;
    _race->Draw(renderer);
    if (_inShellScreens) {
        if (platform::ui::Canvas* canvas = _app->canvas()) {
            canvas->SetScreenSize(renderer.frameWidth(), renderer.frameHeight());
            canvas->Render(renderer);
        }
    }
    return true;
}

void FirstTutorialRace::Finish() {
    auto& context = _app->gameContext();
    const std::optional<LocalMatchResult> result = _race->Result();
    if (_inShellScreens) {
        // The navigator is on its way home or to the podium already, unless the race was left.
        const bool left = _race->Abandoned() || _race->GaveUp();
        context.ClientMatch.reset();
        _race.reset();
        _inShellScreens = false;
        ++_finished;
        if (left) static_cast<void>(_app->LoadMenu(true));
        return;
    }
    auto onEnded = std::move(_onEnded);
    _onEnded = nullptr;
    context.ClientMatch.reset();
    _race.reset();
    if (_intro && context.PrivateProfile) context.PrivateProfile->SetTutorialStepTo(PrivateProfile::TutorialStep::Intro, 1);
    ++_finished;
    if (!onEnded || !result) {
        static_cast<void>(_app->LoadMenu(true));
        return;
    }
    static_cast<void>(TellOnceHome(_app, std::move(onEnded), *result));
}

// Once the home screen is up, so that what the callback shows stays over it; nothing when the
// application is gone meanwhile.
Task<void> FirstTutorialRace::TellOnceHome(App* app, std::function<void(const LocalMatchResult&)> onEnded, LocalMatchResult ended) {
    auto loading = app->LoadMenu(true);
    co_await loading;
    const auto home = [app] {
        return app->navigator().CurrentState() == static_cast<int>(NavigatorState::Home) && app->navigator().State().Active();
    };
    while (App::Instance() == app && !home()) co_await TaskScheduler::Main().Delay(TaskScheduler::Span(kHomeWait));
    if (App::Instance() == app) onEnded(ended);
}

}  // namespace torvane::app
