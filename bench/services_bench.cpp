// The calling thread's cost of one analytics event, from the game's call to the line handed to
// the desktop library's writer thread (which forms and writes it off this thread).
#include <benchmark/benchmark.h>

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

void BM_StateChangedEvent(benchmark::State& state) {
    AnalyticsRig rig;
    for (auto _ : state) rig.analytics.StateChanged(NavigatorState::Home);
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
    for (auto _ : state) rig.analytics.MatchFinish(0.05f, match, GameMode::Versus, "Keyboard", 3, race);
}
BENCHMARK(BM_MatchFinishEvent)->Iterations(20000);

}  // namespace
