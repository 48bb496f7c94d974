#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/GameStates.h"
#include "app/ViewControllerFactory.h"
#include "config/database/ConfigDatabase.h"
#include "config/files/MetagameConfig.h"
#include "foundation/text/LocalizationManager.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/tutorial/TutorialProfile.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/Batch2D.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "race/DriverInfo.h"
#include "screens/garage/ICardsViewController.h"
#include "screens/garage/IDecksViewController.h"
#include "screens/rankings/ITimeRankingController.h"
#include "screens/tours/ITourSelectionController.h"
#include "support/MetagameStandInRunner.h"
#include "support/TempFolder.h"
#include "views/PopUpManager.h"
#include "views/tutorial/TutorialBlockerController.h"

namespace {

using torvane::app::App;
using torvane::app::AppOptions;
using State = torvane::app::GameContext::State;
namespace engine = torvane::platform::engine;
namespace render = torvane::platform::render;
using Clock = std::chrono::steady_clock;

// A new user's machine: its own user folder and preferences, the built-in data.
class FreshDevice {
public:
    // A returning player's device has done its tutorials: no tutorial leads the menus measured.
    enum class Player { New, Returning };

    explicit FreshDevice(Player player = Player::Returning) {
        engine::World::Reset();
        engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        engine::ApplicationPaths::SetPersistentDataPath(_home.Path());
        engine::PreferenceStore::UseFile(_home.Path() / "PlayerPrefs.json");
        if (player == Player::Returning) torvane::TutorialProfile().SkipAll();
    }
    ~FreshDevice() {
        engine::World::Reset();
        engine::PreferenceStore::Reset();
    }

private:
    torvane::testing::TempFolder _home;
};

// Frames drawn offscreen as the program draws them, at most 60 a second.
class OffscreenFrames {
public:
    OffscreenFrames() {
        std::string error;
        _context = render::OffscreenContext::Create(error);
        if (_context) {
            _context->MakeCurrent();
            _renderer = std::make_unique<render::GlRenderer>();
            _target = std::make_shared<render::RenderTarget>(1280, 720, "bench");
        }
    }
    bool ready() const { return _renderer != nullptr; }
    void Frame(App& app) {
        engine::MainLoop::RunFrame(1.0 / 60.0);
        _renderer->BeginFrame(_target->width(), _target->height(), _target);
        render::RenderScene(*_renderer);
        if (auto* canvas = app.canvas()) canvas->Render(*_renderer);
        _renderer->EndFrame();
        _next += std::chrono::microseconds(16667);
        if (_next > Clock::now()) {
            std::this_thread::sleep_until(_next);
        } else {
            _next = Clock::now();
        }
    }

private:
    std::unique_ptr<render::OffscreenContext> _context;
    std::unique_ptr<render::GlRenderer> _renderer;
    std::shared_ptr<render::RenderTarget> _target;
    Clock::time_point _next = Clock::now();
};

bool AtHome(App& app) {
    return app.navigator().CurrentState() == static_cast<int>(State::Home) && app.navigator().State().Active() &&
           !app.popUpManager().IsShowing() && !app.LoginRunning();
}

// A new player's home comes up led by its first tutorial, whose blocker is the one pop-up.
bool AtHomeLedByATutorial(App& app) {
    const bool led = app.popUpManager().Count() == 1 && dynamic_cast<torvane::views::TutorialBlockerController*>(app.popUpManager().Top());
    return app.navigator().CurrentState() == static_cast<int>(State::Home) && app.navigator().State().Active() &&
           (led || !app.popUpManager().IsShowing()) && !app.LoginRunning();
}

// Frames until the home screen settles, for at most 10 s; whether it did.
bool RunToHome(App& app) {
    const auto start = Clock::now();
    while (!AtHome(app) && Clock::now() - start < std::chrono::seconds(10)) engine::MainLoop::RunFrame(1.0 / 60.0);
    return AtHome(app);
}

// An offline client that skips its logo.
AppOptions Offline() {
    AppOptions options;
    options.offline = true;
    options.logoSeconds = 0.0;
    return options;
}

// Starts the client and runs it to its home screen; skips the benchmark when it never gets there.
bool StartedAtHome(App& app, benchmark::State& state) {
    app.Start();
    if (RunToHome(app)) return true;
    state.SkipWithError("the home screen was not reached");
    return false;
}

// From the start of the application object to the first frame of the home screen, for a new
// player against a stand-in on loopback, the logo's 0.4 s included.
void BM_LaunchToFirstInteractiveFrame(benchmark::State& state) {
    OffscreenFrames frames;
    if (!frames.ready()) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    // Each launch is a new device with a new account: the flood limits are lifted for the count.
    torvane::standin::StandInSettings settings;
    settings.newAccountsPerConnection = std::numeric_limits<int>::max();
    settings.newAccountsPerAddress = std::numeric_limits<int>::max();
    torvane::testing::MetagameStandInRunner server(settings);
    for (auto _ : state) {
        FreshDevice device(FreshDevice::Player::New);
        Oxbel::Modules::LocalizationManager localization;
        AppOptions options;
        options.metagameAddress = "127.0.0.1:" + std::to_string(server.Port());
        const auto start = Clock::now();
        auto app = std::make_unique<App>(options);
        app->Start();
        while (!AtHomeLedByATutorial(*app) && Clock::now() - start < std::chrono::seconds(10)) frames.Frame(*app);
        frames.Frame(*app);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!AtHomeLedByATutorial(*app)) state.SkipWithError("the home screen was not reached");
        app.reset();
    }
}
BENCHMARK(BM_LaunchToFirstInteractiveFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One change between two menu states: the old screens dismissed, the new ones made from the
// view pool and presented, the cameras stacked again.
void BM_StateChange(benchmark::State& state) {
    FreshDevice device;
    Oxbel::Modules::LocalizationManager localization;
    App app(Offline());
    if (!StartedAtHome(app, state)) return;
    bool tours = true;
    for (auto _ : state) {
        const auto target = tours ? State::Tours : State::Training;
        benchmark::DoNotOptimize(app.navigator().GotoState(static_cast<int>(target), nullptr, 0.0f, nullptr));
        tours = !tours;
    }
}
BENCHMARK(BM_StateChange)->Unit(benchmark::kMicrosecond);

// Opening a screen up to its first frame: the factory's operation, the view taken from the
// pool (or made and bound), the model built and handed to it, the presentation, then the
// canvas laid out and its draw list built, which is what the frame asks of the client before
// the GPU; the screen is dismissed after the timing.
template <class Open>
void OpenScreen(benchmark::State& state, Open open) {
    FreshDevice device;
    Oxbel::Modules::LocalizationManager localization;
    App app(Offline());
    if (!StartedAtHome(app, state)) return;
    render::Batch2D batch;
    for (auto _ : state) {
        auto screen = open(app);
        screen->Present(false);
        app.canvas()->UpdateLayout();
        batch.Clear();
        app.canvas()->BuildDrawList(batch);
        benchmark::DoNotOptimize(batch);
        state.PauseTiming();
        screen->Dismiss();
        engine::MainLoop::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
}

// A menu screen whose view the menu's entry cached.
void BM_OpenCachedScreen(benchmark::State& state) {
    OpenScreen(state, [](App& app) { return app.services().factory->CreateTourSelection(1); });
}
BENCHMARK(BM_OpenCachedScreen)->Unit(benchmark::kMicrosecond);

// One frame of the podium state at 1280 x 720 offscreen: the engine's frame, the podium scene
// through its camera and the podium's overlay with eight racers, drawn without waiting.
void BM_PodiumFrame(benchmark::State& state) {
    FreshDevice device;
    Oxbel::Modules::LocalizationManager localization;
    std::string error;
    auto context = render::OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    context->MakeCurrent();
    render::GlRenderer renderer;
    auto target = std::make_shared<render::RenderTarget>(1280, 720, "bench");
    App app(Offline());
    app.Start();
    RunToHome(app);
    auto podium = std::make_shared<torvane::app::PodiumState::PodiumStateParam>();
    for (int place = 1; place <= 8; ++place) {
        auto driver = std::make_shared<torvane::DriverInfo>(torvane::UniqueId::Generate(), "Racer " + std::to_string(place),
                                                            torvane::UniqueId::Empty, torvane::UniqueId::Empty, nullptr);
        driver->SetFinalPosition(place);
        driver->SetLapTimes({61.0f + place, 60.5f + place});
        podium->Drivers.push_back(std::move(driver));
    }
    podium->TrackId = app.gameContext().ConfigDatabase->Tracks().begin()->first;
    static_cast<void>(app.navigator().GotoState(static_cast<int>(State::Podium), podium, 0.0f, nullptr));
    for (int i = 0; i < 240 && app.navigator().CurrentState() != static_cast<int>(State::Podium); ++i)
        engine::MainLoop::RunFrame(1.0 / 60.0);
    if (app.navigator().CurrentState() != static_cast<int>(State::Podium)) {
        state.SkipWithError("the podium was not reached");
        return;
    }
    for (auto _ : state) {
        engine::MainLoop::RunFrame(1.0 / 60.0);
        renderer.BeginFrame(target->width(), target->height(), target);
        render::RenderScene(renderer);
        app.canvas()->Render(renderer);
        renderer.EndFrame();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PodiumFrame)->Unit(benchmark::kMillisecond);

// The rankings pop-up, whose view is made and bound at every opening.
void BM_OpenRankings(benchmark::State& state) {
    OpenScreen(state, [](App& app) { return app.services().factory->CreateTimeRanking(); });
}
BENCHMARK(BM_OpenRankings)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The cards screen of the deck's engine: every engine of the configuration as a card, the
// deck's marked, made and bound at every opening as its view is not kept between visits.
void BM_OpenCardsScreen(benchmark::State& state) {
    OpenScreen(state, [](App& app) {
        const auto profile = app.gameContext().profile();
        const auto engine = profile ? profile->SelectedDeck().GetEngine()->GetUniqueId() : torvane::UniqueId::Empty;
        return app.services().factory->CreateCardsController(engine, 0);
    });
}
BENCHMARK(BM_OpenCardsScreen)->Unit(benchmark::kMicrosecond);

// The built-in data with the configuration's engines cloned up to sixty, each clone with ids
// of its own, in a folder of its own.
class SixtyEngineData {
public:
    static constexpr int kEngines = 60;
    SixtyEngineData() {
        namespace fs = std::filesystem;
        fs::copy(TORVANE_SOURCE_DIR "/data", Folder(), fs::copy_options::recursive);
        auto database = Read("ConfigDatabase.json");
        auto configs = Read("Metagame/CarEngineConfig.json");
        const auto records = database["carEngines"];
        const auto builtIn = configs;
        int serial = 0;
        const auto nextId = [&serial] {
            char id[40];
            std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", ++serial);
            return std::string(id);
        };
        for (std::size_t made = records.size(); made < kEngines; ++made) {
            auto record = records[made % records.size()];
            auto config = builtIn.at(record["id"].get<std::string>());
            record["id"] = nextId();
            for (auto& level : config["partUpgrades"]["master"]["levels"]) level["id"] = nextId();
            configs[record["id"].get<std::string>()] = std::move(config);
            database["carEngines"].push_back(std::move(record));
        }
        Write("ConfigDatabase.json", database);
        Write("Metagame/CarEngineConfig.json", configs);
    }
    std::filesystem::path Folder() const { return _root.Path() / "data"; }

private:
    nlohmann::json Read(const char* name) const { return nlohmann::json::parse(std::ifstream(Folder() / name)); }
    void Write(const char* name, const nlohmann::json& json) const { std::ofstream(Folder() / name) << json.dump(1); }
    torvane::testing::TempFolder _root;
};

// The cards screen of sixty engines from the view cache: the recycled grid makes and binds the
// cards of the rows in view only.
void BM_OpenCardsScreenOfSixty(benchmark::State& state) {
    const SixtyEngineData data;
    FreshDevice device;
    engine::Resources::SetDataFolder(data.Folder());
    // The built-in record files are read once a process: this client reads the copy's, and
    // those after it the data's again.
    torvane::MetagameConfig::ResetInstance();
    struct Reread {
        ~Reread() { torvane::MetagameConfig::ResetInstance(); }
    } reread;
    Oxbel::Modules::LocalizationManager localization;
    App app(Offline());
    if (!StartedAtHome(app, state)) return;
    const auto profile = app.gameContext().profile();
    if (!profile || profile->Inventory().GetAllEngines().size() != SixtyEngineData::kEngines) {
        state.SkipWithError("the configuration does not hold sixty engines");
        return;
    }
    const auto engineId = profile->SelectedDeck().GetEngine()->GetUniqueId();
    render::Batch2D batch;
    for (auto _ : state) {
        auto screen = app.services().factory->CreateCardsController(engineId, 0);
        screen->Present(false);
        app.canvas()->UpdateLayout();
        batch.Clear();
        app.canvas()->BuildDrawList(batch);
        benchmark::DoNotOptimize(batch);
        state.PauseTiming();
        screen->Dismiss();
        engine::MainLoop::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCardsScreenOfSixty)->Unit(benchmark::kMicrosecond);

// The decks screen, whose view the menu's entry cached, with its six part cards.
void BM_OpenDecksScreen(benchmark::State& state) {
    OpenScreen(state, [](App& app) { return app.services().factory->CreateDecksController(0); });
}
BENCHMARK(BM_OpenDecksScreen)->Unit(benchmark::kMicrosecond);

// One frame of the garage at 1280 x 720 offscreen, unpaced: the deck's car turning on its
// stage behind the decks screen, the frame's update, the 3D pass and the UI, read back.
void BM_GarageFrame(benchmark::State& state) {
    std::string error;
    auto context = render::OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    context->MakeCurrent();
    render::GlRenderer renderer;
    auto target = std::make_shared<render::RenderTarget>(1280, 720, "bench");
    FreshDevice device;
    Oxbel::Modules::LocalizationManager localization;
    App app(Offline());
    if (!StartedAtHome(app, state)) return;
    static_cast<void>(app.navigator().GotoState(static_cast<int>(State::Workshop),
                                                std::make_shared<torvane::app::DecksState::DecksStateParam>(0), 0.0f, nullptr));
    const auto drawFrame = [&] {
        engine::MainLoop::RunFrame(1.0 / 60.0);
        renderer.BeginFrame(target->width(), target->height(), target);
        render::RenderScene(renderer);
        if (auto* canvas = app.canvas()) canvas->Render(renderer);
        benchmark::DoNotOptimize(renderer.ReadPixels());
        renderer.EndFrame();
    };
    // Drawn, not only updated: a software GL compiles its shader variants at their first
    // draws, a cost of the screen's first frames that would otherwise weigh on the few
    // iterations of a short run.
    for (int i = 0; i < 30; ++i) drawFrame();
    if (app.navigator().CurrentState() != static_cast<int>(State::Workshop)) {
        state.SkipWithError("the decks screen was not reached");
        return;
    }
    for (auto _ : state) drawFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
