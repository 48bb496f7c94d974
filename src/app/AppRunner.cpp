/*
 * Holds the App together with its tutorial race and replaces both when the App asks for a reload.
 * The race options are lambdas that call into _tutorial, so Start creates it before the App.
 */
#include "app/AppRunner.h"

#include <utility>

namespace torvane::app {

AppRunner::AppRunner(AppOptions options, FirstTutorialRace::Options tutorial) : _options(std::move(options)), _tutorialOptions(tutorial) {
    // These lambdas look up _tutorial and _app when called, so after a reload they reach the new
    // pair.
    _options.startTutorialRace = [this] { _tutorial->Start(*_app); };
    _options.startShellRace = [this](const WindowedRaceOptions& race, std::function<void(const LocalMatchResult&)> onEnded) {
        _tutorial->Start(*_app, race, std::move(onEnded));
    };
    _options.startScreensRace = [this](const WindowedRaceOptions& race, const WindowedRaceHost& host) {
        _tutorial->Start(*_app, race, host);
    };
}

AppRunner::~AppRunner() {
    _tutorial.reset();
    _app.reset();
}

void AppRunner::Start() {
    _tutorial = std::make_unique<FirstTutorialRace>(_tutorialOptions);
    _app = std::make_unique<App>(_options);
    _app->Start();
}

void AppRunner::Update() {
    _tutorial->Update();
    if (!_app->ReloadRequested()) return;
    // The race borrows the application's context: it goes first.
    _tutorial.reset();
    _app.reset();
    ++_reloads;
    Start();
}

}  // namespace torvane::app
