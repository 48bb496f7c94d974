#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "ScreenBench.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/files/MetagameConfig.h"
#include "config/json/JsonMapping.h"
#include "metagame/chests/SettableClock.h"
#include "metagame/profile/IProfileAnalytics.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/support/LoginAnswer.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/Batch2D.h"
#include "platform/ui/Canvas.h"
#include "screens/tours/TourSelectionController.h"
#include "support/FakeConfigLoader.h"

namespace {

namespace engine = torvane::platform::engine;
namespace screens = torvane::screens;
namespace views = torvane::views;
using Json = nlohmann::json;

// The shipped configuration with two more tours after its own, tuned as its last one and
// opened further up, so that the tour screen lists six.
std::shared_ptr<torvane::ConfigDatabase> SixTours() {
    torvane::MetagameConfig::ResetInstance();
    Json manifest = Json::parse(engine::Resources::LoadText("ConfigDatabase.json").value());
    torvane::testing::FakeConfigLoader loader;
    for (const auto& name : torvane::ConfigDatabase::ConfigFilesNames())
        loader.SetFile(name, engine::Resources::LoadText("Metagame/" + name + ".json").value_or(""), name);
    Json tuning = Json::parse(engine::Resources::LoadText("Metagame/TourConfig.json").value());
    const Json last = manifest["tours"].back();
    Json lastTuning = tuning[last["id"].get<std::string>()];
    for (int added = 1; added <= 2; ++added) {
        Json tour = manifest["tours"][static_cast<std::size_t>(added - 1)];
        tour["id"] = "00000000-0000-4000-8000-00000000000" + std::to_string(added);
        manifest["tours"].push_back(tour);
        Json tuned = lastTuning;
        tuned["tour"] = lastTuning["tour"].get<int>() + added;
        tuned["unlockTrophies"] = lastTuning["unlockTrophies"].get<int>() + 1000 * added;
        tuning[tour["id"].get<std::string>()] = tuned;
    }
    loader.SetFile("TourConfig", tuning.dump(), "six tours");
    auto database = std::make_shared<torvane::ConfigDatabase>();
    torvane::ReadJsonText(manifest.dump(), *database);
    database->Loaded();
    auto load = database->InjectMetagame(std::shared_ptr<torvane::IConfigLoader>(&loader, [](torvane::IConfigLoader*) {}));
    load.ThrowIfNotSucceeded();
    if (database->Tours().Count() != 6) throw std::runtime_error("the configuration does not list six tours");
    return database;
}

// A player past the tutorial races on the six-tour configuration; the server is never answered.
class ToursBench final : public torvane::bench::ScreenBench {
public:
    ToursBench() : ScreenBench("tours") {
        _config = SixTours();
        _profile = std::make_shared<torvane::PrivateProfile>(torvane::testing::ReadLoginAnswer(torvane::testing::LoginAnswerJson()),
                                                             std::make_shared<torvane::NullProfileAnalytics>(), _config, _clock);
        _profile->SetTutorialStepTo(torvane::PrivateProfile::TutorialStep::SecondRace, 1);
    }

    // The tour screen's view as the menu's entry caches it.
    void Cache() { loader->CacheView<screens::TourSelectionView>(screens::TourSelectionView::kClassName, 1); }
    void Open() {
        tours = std::make_shared<screens::TourSelectionController>(*ui, screens::TourSelectionShell{});
        tours->Setup(*this, -1);
        tours->Present(false);
    }
    void Close() {
        tours->Dismiss();
        tours.reset();
    }

    std::shared_ptr<torvane::PrivateProfile> profile() const override { return _profile; }
    std::shared_ptr<torvane::ConfigDatabase> config() const override { return _config; }

    std::shared_ptr<screens::TourSelectionController> tours;

private:
    torvane::testing::SettableClock _clock;
    std::shared_ptr<torvane::ConfigDatabase> _config;
    std::shared_ptr<torvane::PrivateProfile> _profile;
};

// The tour screen with six tours opened from the view pool, to its first frame on the CPU: the
// controller made, set up and presented (its cards and their rewards), one frame of the main
// loop, the canvas laid out and its draw list built. The pooled view keeps the cards a first
// opening made, as the menu's does from the second visit on. The budget is 2 ms.
void BM_ToursFromTheCacheToTheFirstFrame(benchmark::State& state) {
    ToursBench bench;
    torvane::platform::render::Batch2D batch;
    bench.Cache();
    bench.Open();
    bench.Close();
    std::size_t cards = 0;
    for (auto _ : state) {
        bench.Open();
        engine::MainLoop::RunFrame(1.0 / 60.0);
        bench.canvas->UpdateLayout();
        bench.canvas->BuildDrawList(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
        state.PauseTiming();
        cards = bench.tours->view()->TourCards().size();
        bench.Close();
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(cards);
    state.counters["quads"] = static_cast<double>(batch.vertices().size() / 4);
}

// The first opening of the session: the pooled view makes its six cards.
void BM_ToursFirstOpening(benchmark::State& state) {
    ToursBench bench;
    torvane::platform::render::Batch2D batch;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Cache();
        state.ResumeTiming();
        bench.Open();
        engine::MainLoop::RunFrame(1.0 / 60.0);
        bench.canvas->UpdateLayout();
        bench.canvas->BuildDrawList(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
        state.PauseTiming();
        bench.Close();
        bench.loader->ClearCache();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToursFirstOpening)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ToursFromTheCacheToTheFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
