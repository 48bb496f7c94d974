#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "net/GameplayClient.h"
#include "net/netlib/NetLibGameClient.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"
#include "platform/netlib/NetLibRuntime.h"
#include "server/match/MatchHost.h"
#include "simulation/track/TrackComponents.h"

namespace {

using namespace torvane;
using namespace std::chrono_literals;

constexpr double Step = 0.02;
constexpr std::size_t Matches = MatchHost::MaxMatches;
// Enough laps that no race ends while it is measured.
constexpr std::int32_t Laps = 50;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One server process as an operator runs it: the configuration, a match host listening on
// loopback, and its matches of one person (a headless client that joins and says it is ready,
// then sends nothing) and seven bots.
class ServerFarm {
public:
    ServerFarm() {
        platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
        platform::engine::Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
        TrackComponents::Register();
        _config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        _config->LoadLocal();
        _host = std::make_unique<MatchHost>(_config);
        std::string error;
        _host->Initialize(0, error);
        _physicsStep = platform::engine::MainLoop::physicsStep().Subscribe([this] { _host->FixedStep(); });
        baselineMegabytes = ResidentMegabytes();
    }
    ~ServerFarm() {
        for (auto& client : _clients) client->Disconnect();
        _host->Stop();
        platform::engine::MainLoop::physicsStep().Unsubscribe(_physicsStep);
    }

    void Frame() {
        platform::netlib::NetLibRuntime::Pump();
        platform::engine::MainLoop::RunFrame(Step);
        _host->Update();
    }

    // Creates a match, lets its person join and waits for the countdown.
    bool AddMatch() {
        const ConfigDatabase& config = *_config;
        const auto& tour = *config.Tours().begin()->second;
        const UniqueId trackId = tour.Config()->Tracks().front().TrackId();
        MatchSeatDeck deck;
        const std::array<UniqueId, MatchSeatDeck::SlotCount> parts{
            config.Cars().begin()->first,          config.CarEngines().begin()->first,
            config.CarIntakes().begin()->first,    config.CarBrakingSystems().begin()->first,
            config.CarGearboxes().begin()->first,  config.CarSteeringSystems().begin()->first,
            config.CarSuspensions().begin()->first};
        for (std::size_t slot = 0; slot < parts.size(); ++slot) {
            deck.ItemIds[slot] = parts[slot];
            deck.PartLevels[slot][CarPartIdentifier::master] = 1;
        }
        for (const auto& [id, ability] : config.Abilities()) {
            if (deck.Abilities.size() < 3) deck.Abilities.push_back(id);
        }
        MatchRequest request;
        request.MatchId = UniqueId::Generate();
        request.Track = config.Tracks().Find(trackId);
        request.Config =
            MatchConfig(GameMode::Versus, Laps, config.GetGameData()->Config()->Modes().At(GameMode::Versus).GetAbilityConfig(),
                        request.MatchId, tour.GetUniqueId());
        const UniqueId person = UniqueId::Generate();
        for (std::size_t seat = 0; seat < MatchHost::SeatsPerMatch; ++seat) {
            MatchSeat made;
            made.PublicId = seat == 0 ? person : UniqueId::Generate();
            made.IsBot = seat > 0;
            made.PlayerName = seat == 0 ? "Player" : "Bot" + std::to_string(seat);
            made.BotDifficulty = 1.0f;
            made.Decks.push_back(deck);
            request.Seats.push_back(std::move(made));
        }
        const UniqueId matchId = request.MatchId;
        if (_host->CreateMatch(std::move(request)) != MatchCreation::Created) return false;

        auto client = std::make_unique<GameplayClient>(matchId, "127.0.0.1", _host->Port(),
                                                       std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>()));
        bool countdown = false;
        GameplayClient* raw = client.get();
        client->Connect(
            person, nullptr, [raw](const PrepareMatchMessage&) { raw->SendReadyForMatch(); }, nullptr);
        client->OnReceiveStartCountDown([&countdown](const CountdownMessage&) { countdown = true; });
        _clients.push_back(std::move(client));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!countdown && std::chrono::steady_clock::now() < deadline) {
            Frame();
            std::this_thread::sleep_for(1ms);
        }
        _clients.back()->OnReceiveStartCountDown(nullptr);
        return countdown;
    }

    std::size_t ActiveMatches() const { return _host->ActiveMatches().size(); }

    double baselineMegabytes = 0.0;

private:
    std::shared_ptr<ConfigDatabase> _config;
    std::unique_ptr<MatchHost> _host;
    std::vector<std::unique_ptr<GameplayClient>> _clients;
    platform::engine::Event<>::Subscription _physicsStep{};
};

// Twelve eight-car matches stepped on one thread; each iteration is one simulated second (50
// steps, with the state sends and the transport). "races_per_core" is the simulated race
// seconds per CPU second across the matches: 12 matches at 50 Hz in real time are 12, the goal
// is 300. The memory counters: resident megabytes before any match and per added match.
void BM_TwelveEightCarMatchesOnOneCore(benchmark::State& state) {
    ServerFarm farm;
    std::vector<double> afterMatch;
    for (std::size_t i = 0; i < Matches; ++i) {
        if (!farm.AddMatch()) {
            state.SkipWithError("a match did not reach its countdown");
            return;
        }
        afterMatch.push_back(ResidentMegabytes());
    }
    // Past the countdown, so every car is racing.
    for (int frame = 0; frame < 400; ++frame) farm.Frame();

    for (auto _ : state) {
        for (int frame = 0; frame < 50; ++frame) farm.Frame();
    }
    if (farm.ActiveMatches() != Matches) state.SkipWithError("a match ended while it was measured");
    state.counters["races_per_core"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(Matches), benchmark::Counter::kIsRate);
    state.counters["baseline_MB"] = farm.baselineMegabytes;
    state.counters["per_match_MB"] = (afterMatch.back() - farm.baselineMegabytes) / static_cast<double>(Matches);
    state.counters["twelve_matches_MB"] = afterMatch.back();
}
BENCHMARK(BM_TwelveEightCarMatchesOnOneCore)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
