// The calling thread's cost of one analytics event, from the game's call to the line handed to
// the desktop library's writer thread (which forms and writes it off this thread), and that
// writer's own CPU per event and the time it needs to drain once the calls stop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "race/RaceAnalytics.h"
#include "services/Analytics.h"
#include "services/TorvaneAnalytics.h"
#include "support/TempFolder.h"

namespace {

using namespace torvane;

class AnalyticsRig {
public:
    AnalyticsRig() {
        platform::engine::World::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath(folder.Path());
        platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
        bridge = std::make_shared<platform::android::DesktopAndroidBridge>(folder.Path());
        previous = platform::android::AndroidBridge::Install(bridge);
        Oxbel::Modules::Analytics::Initialize();
        platform::engine::MainLoop::RunFrame(0.02);
    }
    ~AnalyticsRig() {
        bridge->Flush();
        platform::engine::World::Reset();
        platform::android::AndroidBridge::Install(previous);
        platform::engine::PreferenceStore::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath({});
    }

    testing::TempFolder folder;
    std::shared_ptr<platform::android::DesktopAndroidBridge> bridge;
    std::shared_ptr<platform::android::IAndroidBridge> previous;
    TorvaneAnalytics analytics;
};

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Around the timed loop: the process's CPU less the calling thread's is the writer's.
class WriterCost {
public:
    WriterCost() : _process(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID)), _thread(CpuSeconds(CLOCK_THREAD_CPUTIME_ID)) {}

    void Report(benchmark::State& state, AnalyticsRig& rig) const {
        const auto drainStart = std::chrono::steady_clock::now();
        rig.bridge->Flush();
        const auto drain = std::chrono::steady_clock::now() - drainStart;
        const double writer = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - _process) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - _thread);
        state.counters["writer_us_per_event"] = writer * 1e6 / static_cast<double>(state.iterations());
        state.counters["drain_ms"] = std::chrono::duration<double, std::milli>(drain).count();
    }

private:
    double _process;
    double _thread;
};

void BM_StateChangedEvent(benchmark::State& state) {
    AnalyticsRig rig;
    const WriterCost cost;
    for (auto _ : state) rig.analytics.StateChanged(NavigatorState::Home);
    cost.Report(state, rig);
}
BENCHMARK(BM_StateChangedEvent);

// The largest event: eight cars, three surfaces and three laps each.
void BM_MatchFinishEvent(benchmark::State& state) {
    AnalyticsRig rig;
    RaceAnalytics race;
    for (std::int16_t id = 0; id < 8; ++id) {
        RaceAnalytics::CarAnalytics car("Driver " + std::to_string(id), UniqueId::Generate(), id == 0);
        car.finalPlacement = id + 1;
        for (int surface = 0; surface < 3; ++surface) car.AddSurfaceTime(12.5f, surface);
        for (int lap = 1; lap <= 3; ++lap) car.lapAnalytics[lap] = {id + 1, 40.25f};
        race.cars.Set(id, car);
    }
    const UniqueId match = UniqueId::Generate();
    const WriterCost cost;
    for (auto _ : state) rig.analytics.MatchFinish(0.05f, match, GameMode::Versus, "Keyboard", 3, race);
    cost.Report(state, rig);
}
BENCHMARK(BM_MatchFinishEvent)->Iterations(20000);

}  // namespace
