#include <benchmark/benchmark.h>

#include <filesystem>

#include "config/database/ConfigDatabase.h"
#include "config/files/MetagameConfig.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/Resources.h"

namespace {

void UseBuiltInData() { torvane::platform::engine::Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data"); }

}  // namespace

// The whole built-in configuration as a process loads it: the database asset read and its
// tables built, then every configuration file read from disk, parsed and injected.
static void BM_LoadBuiltInConfiguration(benchmark::State& state) {
    UseBuiltInData();
    for (auto _ : state) {
        torvane::MetagameConfig::ResetInstance();
        auto database = torvane::ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        auto load = database->LoadLocal();
        if (!load.IsCompletedSuccessfully()) state.SkipWithError("the built-in configuration did not load");
        benchmark::DoNotOptimize(database->ConfigVersion());
    }
}
BENCHMARK(BM_LoadBuiltInConfiguration)->Unit(benchmark::kMillisecond);

// A second login's injection: the files are already read, only parsing and injection remain.
static void BM_ReinjectBuiltInConfiguration(benchmark::State& state) {
    UseBuiltInData();
    torvane::MetagameConfig::ResetInstance();
    auto database = torvane::ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    database->LoadLocal();
    for (auto _ : state) {
        auto load = database->LoadLocal();
        benchmark::DoNotOptimize(load.IsCompletedSuccessfully());
    }
}
BENCHMARK(BM_ReinjectBuiltInConfiguration)->Unit(benchmark::kMillisecond);
