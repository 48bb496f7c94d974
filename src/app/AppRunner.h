#pragma once

#include <memory>

#include "app/App.h"
#include "app/FirstTutorialRace.h"

namespace torvane::app {

// The running application object and its first tutorial race, as the client's frame loop
// holds them. An application object that asked to be reloaded is destroyed after its frame
// and a new one starts in its place, from the first scene. Main thread only.
class AppRunner {
public:
    AppRunner(AppOptions options, FirstTutorialRace::Options tutorial);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    void Start();
    App& app() { return *_app; }
    FirstTutorialRace& tutorial() { return *_tutorial; }
    // After each frame of the engine: hands a finished tutorial race over to the menu, then
    // replaces an application object that asked to be reloaded.
    void Update();
    // Application objects started in place of a reloaded one.
    int Reloads() const { return _reloads; }

private:
    AppOptions _options;
    FirstTutorialRace::Options _tutorialOptions;
    std::unique_ptr<FirstTutorialRace> _tutorial;
    std::unique_ptr<App> _app;
    int _reloads = 0;
};

}  // namespace torvane::app
