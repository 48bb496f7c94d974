/*
 * Times two foundation paths: building a BuildInfoData from the build resource, and fetching one
 * string from a LocalizationManager already loaded for pt-BR. Each benchmark does its set-up
 * before the loop, so only the repeated call is timed.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BuildInfoResource.h"
#include "foundation/identity/BuildInfoData.h"
#include "foundation/text/LocalizationManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Resources.h"

static void BM_ParseBuildInfo(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Oxbel::BuildInfoData(torvane::build::BuildInfoResource));
}
BENCHMARK(BM_ParseBuildInfo);

// A lookup is two hash probes plus formatting; the ordinal suffix is the hottest one in a race.
static void BM_GetLocalizedString(benchmark::State& state) {
    using namespace torvane::platform::engine;
    // The sink is shared by the whole process, so the previous one is kept and put back after the
    // loop.
    const auto previousSink = Debug::SetSink([](LogType, std::string_view) {});
    // Preferences written by SetPreferredLanguage stay in this temporary folder, which is removed
    // at the end.
    const auto scratch = std::filesystem::temp_directory_path() / "torvane-bench-localization";
    ApplicationPaths::SetPersistentDataPath(scratch);
    PreferenceStore::UseFile(scratch / "prefs.json");
    Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
    Oxbel::Modules::LocalizationManager manager;
    manager.Initialize("en-US");
    manager.SetPreferredLanguage("pt-BR", {});
    manager.LoadLanguageStrings();
    for (auto _ : state) benchmark::DoNotOptimize(manager.GetLocalizedString("general.first_place_suffix"));
    std::filesystem::remove_all(scratch);
    Debug::SetSink(previousSink);
}
BENCHMARK(BM_GetLocalizedString);
