/*
 * Measures versus races run without a display: complete races on four tracks, and the start-up of
 * one race as far as its countdown. Each iteration clears the world, seeds the random generator,
 * builds a match with seven bots and a context around a stub profile, and then drives the main
 * loop in frames of 0.02 s. The configuration is loaded once and shared, while the match and its
 * context are made anew, so iterations start alike. The stub's setters drop what they are given.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "cli/HeadlessScreens.h"
#include "config/database/ConfigDatabase.h"
#include "match/ClientLocalMatch.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "race/PlayerDeck.h"
#include "race/rewards/IChestInventory.h"
#include "simulation/track/TrackComponents.h"

namespace {

using namespace torvane;

// One object serves as three interfaces: Chests and MatchRewards hand back the profile itself. As
// results are discarded, a finished race changes nothing that a later read of this profile would
// return.
class BenchProfile final : public IRaceProfile, public IChestInventory, public IPlayerMatchRewards {
public:
    explicit BenchProfile(std::shared_ptr<const PlayerDeck> deck) : _deck(std::move(deck)) {}
    UniqueId PublicId() const override { return UniqueId(); }
    std::string Name() const override { return "Player"; }
    UniqueId FlagId() const override { return UniqueId(); }
    UniqueId ProfileImageId() const override { return UniqueId(); }
    std::shared_ptr<const PlayerDeck> SelectedDeck() const override { return _deck; }
    std::string SelectedControl() const override { return "Autopilot"; }
    bool IsTutorialStepFinished(TutorialStep) const override { return true; }
    std::int32_t GetTutorialSubStep(TutorialStep) const override { return 1; }
    std::int32_t RaceCount() const override { return 10; }
    void SetRaceCount(std::int32_t) override {}
    std::int32_t TourTrophies(const UniqueId&) const override { return 0; }
    std::int32_t MaxTrophies() const override { return 0; }
    float GetBestTime(const UniqueId&) const override { return 0.0f; }
    void SetBestTime(const UniqueId&, float) override {}
    IChestInventory& Chests() override { return *this; }
    IPlayerMatchRewards& MatchRewards() override { return *this; }
    std::shared_ptr<const ChestData> AddNextChestFromCycle(std::int32_t) override { return nullptr; }
    void SetRewards(std::vector<std::shared_ptr<const ProfileChange>>, std::int32_t) override {}

private:
    std::shared_ptr<const PlayerDeck> _deck;
};

std::shared_ptr<ConfigDatabase> LoadedConfig() {
    // Initialised on the first call only, so the benchmarks share one configuration. Callers fetch
    // it before their timing loop, which keeps the loading out of the results.
    static std::shared_ptr<ConfigDatabase> config = [] {
        torvane::platform::engine::Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
        TrackComponents::Register();
        auto loaded = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        loaded->LoadLocal();
        return loaded;
    }();
    return config;
}

std::map<int, LocalMatchProfile> SevenBots(const ConfigDatabase& config) {
    std::map<int, LocalMatchProfile> bots;
    // Keys run from 1 to 7 and leave slot 0 to the player.
    for (int slot = 1; slot < 8; ++slot) {
        LocalMatchProfile bot;
        bot.PlayerName = "Bot " + std::to_string(slot);
        bot.Deck = PlayerDeck::FirstParts(config, config.RandomCar(0));
        bots.emplace(slot, std::move(bot));
    }
    return bots;
}

MatchContext BenchContext(const std::shared_ptr<ConfigDatabase>& config) {
    MatchContext context;
    context.Config = config;
    // The player gets the first car of the table, so its deck does not vary between iterations.
    context.Profile = std::make_shared<BenchProfile>(PlayerDeck::FirstParts(*config, config->Cars().begin()->second));
    context.Screens = std::make_shared<HeadlessScreens>();
    context.AssistPreferences = std::make_shared<DefaultAssistLevels>();
    return context;
}

// A whole 3-lap race of the player and seven bots, from the track preview to the podium.
void FullVersusRace(benchmark::State& state, std::string trackId) {
    auto config = LoadedConfig();
    const auto track = config->Tracks().At(UniqueId::Parse(trackId));
    torvane::platform::engine::PreferenceStore::UseFile(std::filesystem::temp_directory_path() / "torvane-race-bench-prefs");
    const auto abilities = config->GetGameData()->Config()->Modes().At(GameMode::Versus).GetAbilityConfig();
    double raceSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        torvane::platform::engine::World::Reset();
        // Seeded before SevenBots and the match are made, so draws from this generator start from
        // the same point in each iteration.
        torvane::platform::engine::Random::InitState(1);
        ClientLocalMatch match(track, MatchConfig(GameMode::Versus, 3, abilities, UniqueId(), UniqueId()), SevenBots(*config), 0);
        MatchContext context = BenchContext(config);
        // Started after the match and context are built, so wallSeconds covers the race alone,
        // while the benchmark's own time also includes that setup and StopGame.
        const auto start = std::chrono::steady_clock::now();
        match.StartGame(context);
        float raceTime = 0.0f;
        // The limit of 200000 frames is 4000 simulated seconds and stops a race that never ends
        // from hanging the benchmark.
        for (int frame = 0; frame < 200000 && !match.Ended(); ++frame) {
            torvane::platform::engine::MainLoop::RunFrame(0.02);
            // When a frame has no controller, the last race time seen is kept.
            if (auto* controller = match.GameController()) raceTime = controller->CurrentState()->RaceTime;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        raceSeconds += raceTime;
        match.StopGame();
    }
    torvane::platform::engine::World::Reset();
    torvane::platform::engine::PreferenceStore::Reset();
    state.counters["raceSeconds"] = raceSeconds / static_cast<double>(state.iterations());
    // Simulated seconds per real second: 180 race seconds run in 1.5 s give 120.
    state.counters["realTimeRatio"] = wallSeconds > 0.0 ? raceSeconds / wallSeconds : 0.0;
}

// A versus race's start-up, with the configuration already loaded: from the start of the match
// (track, colliders, eight cars and their bots) to the first frame of the countdown.
void BM_VersusRaceStartUp(benchmark::State& state) {
    auto config = LoadedConfig();
    // The same track as the HarbourLoop race below.
    const auto track = config->Tracks().At(UniqueId::Parse("9f071e31-799b-5336-aa79-b7cd55f01fba"));
    torvane::platform::engine::PreferenceStore::UseFile(std::filesystem::temp_directory_path() / "torvane-race-bench-prefs");
    const auto abilities = config->GetGameData()->Config()->Modes().At(GameMode::Versus).GetAbilityConfig();
    for (auto _ : state) {
        state.PauseTiming();
        torvane::platform::engine::World::Reset();
        torvane::platform::engine::Random::InitState(1);
        // Held by pointer so that reset() can destroy the match while the timing is paused.
        auto match = std::make_unique<ClientLocalMatch>(track, MatchConfig(GameMode::Versus, 3, abilities, UniqueId(), UniqueId()),
                                                        SevenBots(*config), 0);
        MatchContext context = BenchContext(config);
        state.ResumeTiming();
        match->StartGame(context);
        for (int frame = 0; frame < 1000; ++frame) {
            torvane::platform::engine::MainLoop::RunFrame(0.02);
            auto* controller = match->GameController();
            // The comparison also accepts a state after Countdown, in case one frame passes it.
            // The loop gives up after 1000 frames, or 20 simulated seconds.
            if (controller != nullptr && controller->CurrentState()->CurrentState() >= RaceState::State::Countdown) break;
        }
        // Teardown is left out of the time. The timer has to run again before the loop repeats,
        // because the next iteration opens by pausing it.
        state.PauseTiming();
        match->StopGame();
        match.reset();
        torvane::platform::engine::World::Reset();
        state.ResumeTiming();
    }
    torvane::platform::engine::PreferenceStore::Reset();
}
BENCHMARK(BM_VersusRaceStartUp)->Unit(benchmark::kMillisecond);

// An iteration is a whole race, so the count is fixed at 2 rather than left to the library to
// choose; the raceSeconds counter is the average of the two.
BENCHMARK_CAPTURE(FullVersusRace, HarbourLoop, std::string("9f071e31-799b-5336-aa79-b7cd55f01fba"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(FullVersusRace, CanyonRun, std::string("d62a1d56-d8b0-50fc-813a-f8c7d400478a"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(FullVersusRace, NeonDocks, std::string("761d150c-3590-51c8-a10e-f865891679eb"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(FullVersusRace, SaltFlatsSprint, std::string("ec3465db-ff27-5efa-953b-bedb1b84eb5b"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
