#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "net/GameplayClient.h"
#include "net/netlib/NetLibGameClient.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"
#include "platform/netlib/NetLibRuntime.h"
#include "server/HugePageHeap.h"
#include "server/ServerFrameClock.h"
#include "server/match/MatchHost.h"
#include "simulation/track/TrackComponents.h"

namespace {

using namespace torvane;
using namespace std::chrono_literals;

constexpr double Step = 0.02;
constexpr std::size_t Matches = MatchHost::MaxMatches;
// Enough laps that no race ends while it is measured.
constexpr std::int32_t Laps = 50;

// The heap as the server's main sets it up, before the benchmark library starts.
[[maybe_unused]] const std::string HeapSettings = RestartWithHugePageHeap();

// The process's peak resident memory, in megabytes.
double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Where a farm's frames spent their CPU, when it is asked to count.
struct FrameSplit {
    // The stand-in players' clients, which a server process does not run.
    double clientSeconds = 0.0;
    // The engine's frame with the race steps, and within it the per-step hook of the match
    // host (state sends, seat checks).
    double frameSeconds = 0.0;
    double hostStepSeconds = 0.0;
};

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
        // As the server's main sets it up.
        platform::engine::MainLoop::SetStepPrefetch(true);
        _host = std::make_unique<MatchHost>(_config);
        std::string error;
        _host->Initialize(0, error);
        _physicsStep = platform::engine::MainLoop::physicsStep().Subscribe([this] {
            if (_split == nullptr) return _host->FixedStep();
            const double start = ThreadCpuSeconds();
            _host->FixedStep();
            _split->hostStepSeconds += ThreadCpuSeconds() - start;
        });
        baselineMegabytes = ResidentMegabytes();
    }
    ~ServerFarm() {
        for (auto& client : _clients) client->Disconnect();
        _host->Stop();
        platform::engine::MainLoop::physicsStep().Unsubscribe(_physicsStep);
    }

    void Frame(double deltaSeconds = Step) {
        if (_split == nullptr) {
            platform::netlib::NetLibRuntime::Pump();
            platform::engine::MainLoop::RunFrame(deltaSeconds);
            _host->Update();
            return;
        }
        platform::netlib::NetLibRuntime::PumpServers();
        const double clientsStart = ThreadCpuSeconds();
        platform::netlib::NetLibRuntime::PumpClients();
        const double frameStart = ThreadCpuSeconds();
        platform::engine::MainLoop::RunFrame(deltaSeconds);
        const double frameEnd = ThreadCpuSeconds();
        _host->Update();
        _split->clientSeconds += frameStart - clientsStart;
        _split->frameSeconds += frameEnd - frameStart;
    }

    // Counts where the next frames' CPU goes; none stops counting.
    void CountInto(FrameSplit* split) { _split = split; }

    // Creates a match, lets its people join and waits for the countdown; bots take the other seats.
    bool AddMatch(std::size_t people = 1) {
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
        for (std::size_t seat = 0; seat < MatchHost::SeatsPerMatch; ++seat) {
            MatchSeat made;
            made.PublicId = UniqueId::Generate();
            made.IsBot = seat >= people;
            made.PlayerName = made.IsBot ? "Bot" + std::to_string(seat) : "Player";
            made.BotDifficulty = 1.0f;
            made.Decks.push_back(deck);
            request.Seats.push_back(std::move(made));
        }
        const UniqueId matchId = request.MatchId;
        std::vector<UniqueId> peopleIds;
        for (const MatchSeat& seat : request.Seats) {
            if (!seat.IsBot) peopleIds.push_back(seat.PublicId);
        }
        if (_host->CreateMatch(std::move(request)) != MatchCreation::Created) return false;

        // Counted by every person's client: the countdown goes out once all of them are ready.
        std::size_t countdowns = 0;
        const std::size_t first = _clients.size();
        for (const UniqueId& person : peopleIds) {
            auto client = std::make_unique<GameplayClient>(
                matchId, "127.0.0.1", _host->Port(), std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>()));
            GameplayClient* raw = client.get();
            client->Connect(
                person, nullptr, [raw](const PrepareMatchMessage&) { raw->SendReadyForMatch(); }, nullptr);
            client->OnReceiveStartCountDown([&countdowns](const CountdownMessage&) { ++countdowns; });
            _clients.push_back(std::move(client));
        }
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (countdowns < peopleIds.size() && std::chrono::steady_clock::now() < deadline) {
            Frame();
            std::this_thread::sleep_for(1ms);
        }
        for (std::size_t i = first; i < _clients.size(); ++i) _clients[i]->OnReceiveStartCountDown(nullptr);
        return countdowns == peopleIds.size();
    }

    std::size_t ActiveMatches() const { return _host->ActiveMatches().size(); }
    int Port() const { return _host->Port(); }

    double baselineMegabytes = 0.0;

private:
    std::shared_ptr<ConfigDatabase> _config;
    std::unique_ptr<MatchHost> _host;
    std::vector<std::unique_ptr<GameplayClient>> _clients;
    platform::engine::Event<>::Subscription _physicsStep{};
    FrameSplit* _split = nullptr;
};

// Set in the environment of the process that only measures memory.
constexpr const char* kMemoryProbe = "TORVANE_BENCH_MEMORY_PROBE";

struct MemoryFigures {
    double baseline = 0.0;
    double perMatch = 0.0;
    double twelve = 0.0;
};

// The farm's memory as a fresh server process has it. Within one benchmark process a later
// repetition reuses what an earlier one freed, and would show almost nothing per match.
std::optional<MemoryFigures> MeasureInFreshProcess() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return std::nullopt;
    self[length] = '\0';
    const std::string command =
        std::string(kMemoryProbe) + "=1 '" + self + "' --benchmark_filter='^BM_TwelveEightCarMatchesOnOneCore/' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    MemoryFigures figures;
    const int read = std::fscanf(pipe, "memory %lf %lf %lf", &figures.baseline, &figures.perMatch, &figures.twelve);
    const int status = pclose(pipe);
    if (read != 3 || status != 0) return std::nullopt;
    return figures;
}

// Twelve eight-car matches stepped on one thread; each iteration is one simulated second (50
// steps, with the state sends and the transport). "races_per_core" is the simulated race
// seconds per CPU second across the matches: 12 matches at 50 Hz in real time are 12, the goal
// is 300. The memory counters, from a fresh process: resident megabytes before any match, per
// added match and with all twelve.
void BM_TwelveEightCarMatchesOnOneCore(benchmark::State& state) {
    const bool probe = std::getenv(kMemoryProbe) != nullptr;
    const auto memory = probe ? std::nullopt : MeasureInFreshProcess();
    ServerFarm farm;
    std::vector<double> afterMatch;
    for (std::size_t i = 0; i < Matches; ++i) {
        if (!farm.AddMatch()) {
            state.SkipWithError("a match did not reach its countdown");
            return;
        }
        afterMatch.push_back(ResidentMegabytes());
    }
    if (probe) {
        std::printf("memory %f %f %f\n", farm.baselineMegabytes,
                    (afterMatch.back() - farm.baselineMegabytes) / static_cast<double>(Matches), afterMatch.back());
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (!memory) state.SkipWithError("the memory of a fresh process could not be measured");
    // Past the countdown, so every car is racing.
    for (int frame = 0; frame < 400; ++frame) farm.Frame();

    for (auto _ : state) {
        for (int frame = 0; frame < 50; ++frame) farm.Frame();
    }
    if (farm.ActiveMatches() != Matches) state.SkipWithError("a match ended while it was measured");
    state.counters["races_per_core"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(Matches), benchmark::Counter::kIsRate);
    if (memory) {
        state.counters["baseline_MB"] = memory->baseline;
        state.counters["per_match_MB"] = memory->perMatch;
        state.counters["twelve_matches_MB"] = memory->twelve;
    }
}
BENCHMARK(BM_TwelveEightCarMatchesOnOneCore)->Unit(benchmark::kMillisecond)->Iterations(20);

// One match of one or eight people (clients that join, get ready and then send nothing) and
// bots in the other seats, stepped on one thread. "host_step_us" is the match host's CPU per
// step: the seat checks, and on every fifth step the state sent to each person, the part of a
// match's cost that grows with its people.
void BM_HostStepWithPeople(benchmark::State& state) {
    ServerFarm farm;
    if (!farm.AddMatch(static_cast<std::size_t>(state.range(0)))) {
        state.SkipWithError("the match did not reach its countdown");
        return;
    }
    for (int frame = 0; frame < 400; ++frame) farm.Frame();
    FrameSplit split;
    farm.CountInto(&split);
    double steps = 0.0;
    for (auto _ : state) {
        for (int frame = 0; frame < 50; ++frame) farm.Frame();
        steps += 50.0;
    }
    farm.CountInto(nullptr);
    state.counters["host_step_us"] = 1e6 * split.hostStepSeconds / steps;
}
BENCHMARK(BM_HostStepWithPeople)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(20);

struct ProcessTimes {
    double cpuSeconds = 0.0;
    long contextSwitches = 0;
};

ProcessTimes ProcessTimesNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw};
}

// Twelve eight-car matches served in real time as the server program paces its frames: each
// iteration is five seconds of wall time. "core_percent_per_match" is the process's CPU time
// over the wall time, per match, in percent of one core; "server_core_percent_per_match" leaves
// out the stand-in players' clients, which share this process but not a server's (the goal is
// 0.5); "race_step_percent" is the share of the server's CPU that the race steps take (the
// engine's frame without the match host's state sends and seat checks); "wakeups_per_s" counts
// the process's context switches.
void BM_TwelveMatchesInRealTime(benchmark::State& state) {
    ServerFarm farm;
    for (std::size_t i = 0; i < Matches; ++i) {
        if (!farm.AddMatch()) {
            state.SkipWithError("a match did not reach its countdown");
            return;
        }
    }
    for (int frame = 0; frame < 400; ++frame) farm.Frame();
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    long switches = 0;
    FrameSplit split;
    farm.CountInto(&split);
    for (auto _ : state) {
        ServerFrameClock clock;
        const ProcessTimes before = ProcessTimesNow();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < 5s) farm.Frame(clock.WaitForFrame());
        const ProcessTimes after = ProcessTimesNow();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += after.cpuSeconds - before.cpuSeconds;
        switches += after.contextSwitches - before.contextSwitches;
    }
    farm.CountInto(nullptr);
    if (farm.ActiveMatches() != Matches) state.SkipWithError("a match ended while it was measured");
    const double serverSeconds = cpuSeconds - split.clientSeconds;
    const double perMatch = 100.0 / wallSeconds / static_cast<double>(Matches);
    state.counters["core_percent_per_match"] = cpuSeconds * perMatch;
    state.counters["server_core_percent_per_match"] = serverSeconds * perMatch;
    state.counters["race_step_percent"] = 100.0 * (split.frameSeconds - split.hostStepSeconds) / serverSeconds;
    state.counters["wakeups_per_s"] = static_cast<double>(switches) / wallSeconds;
}
BENCHMARK(BM_TwelveMatchesInRealTime)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// One hostile peer on another loopback address sending as fast as its socket takes them: ENet
// connection requests, and datagrams of noise under a real peer header. It stops when told, or
// after a minute at most.
class LineRateFlood {
public:
    explicit LineRateFlood(int port) {
        _socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &local.sin_addr);
        bind(_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        _thread = std::thread([this, port] { Run(port); });
    }
    ~LineRateFlood() {
        _stop = true;
        _thread.join();
        close(_socket);
    }
    std::uint64_t Datagrams() const { return _sent.load(); }

private:
    void Run(int port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        std::vector<std::uint8_t> noise(1200);
        std::uint32_t seed = 12345;
        const auto end = std::chrono::steady_clock::now() + 60s;
        for (std::uint32_t n = 0; !_stop && std::chrono::steady_clock::now() < end; ++n) {
            const std::vector<std::uint8_t>& datagram = n % 2 == 0 ? Connect(static_cast<std::uint16_t>(n)) : noise;
            if (n % 2 == 1) {
                for (auto& byte : noise) byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
                noise[0] = 0;
                noise[1] = static_cast<std::uint8_t>(n % 96);
            }
            sendto(_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
            ++_sent;
        }
    }
    // An ENet connection request, as a client sends it first.
    const std::vector<std::uint8_t>& Connect(std::uint16_t n) {
        _connect.clear();
        const auto put16 = [this](std::uint16_t v) {
            v = htons(v);
            _connect.insert(_connect.end(), reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<std::uint8_t*>(&v) + 2);
        };
        const auto put32 = [this](std::uint32_t v) {
            v = htonl(v);
            _connect.insert(_connect.end(), reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<std::uint8_t*>(&v) + 4);
        };
        put16(0x8FFF);
        put16(n);
        _connect.push_back(0x82);
        _connect.push_back(0xFF);
        put16(1);
        put16(n);
        _connect.push_back(0xFF);
        _connect.push_back(0xFF);
        for (const std::uint32_t word : {1392u, 32768u, 2u, 0u, 0u, 5000u, 2u, 2u, 0x5EED0000u + n, 0u}) put32(word);
        return _connect;
    }

    int _socket = -1;
    std::atomic<bool> _stop{false};
    std::atomic<std::uint64_t> _sent{0};
    std::vector<std::uint8_t> _connect;
    std::thread _thread;
};

// The server's frame (one 0.02 s step each, with the transport pump) with twelve eight-car
// matches while one peer floods the port at line rate. Each iteration is 50 frames. The
// counters: frame times in milliseconds against the 20 ms step budget (mean, 99th percentile,
// worst), the flood's datagrams per second, the matches still racing at the end (of 12) and the
// process's peak resident memory.
void BM_TwelveMatchesBesideALineRateFlood(benchmark::State& state) {
    ServerFarm farm;
    for (std::size_t i = 0; i < Matches; ++i) {
        if (!farm.AddMatch()) {
            state.SkipWithError("a match did not reach its countdown");
            return;
        }
    }
    for (int frame = 0; frame < 400; ++frame) farm.Frame();

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(state.max_iterations) * 50);
    LineRateFlood flood(farm.Port());
    const auto floodStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int frame = 0; frame < 50; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            farm.Frame();
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    const double floodSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - floodStart).count();
    std::sort(frameMs.begin(), frameMs.end());
    // A match whose person the flood cut off is aborted: how many are still racing.
    state.counters["matches_racing"] = static_cast<double>(farm.ActiveMatches());
    double total = 0.0;
    for (const double ms : frameMs) total += ms;
    state.counters["frame_mean_ms"] = total / static_cast<double>(frameMs.size());
    state.counters["frame_p99_ms"] = frameMs[frameMs.size() * 99 / 100];
    state.counters["frame_max_ms"] = frameMs.back();
    state.counters["step_budget_ms"] = Step * 1000.0;
    state.counters["flood_datagrams_per_s"] = static_cast<double>(flood.Datagrams()) / floodSeconds;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_TwelveMatchesBesideALineRateFlood)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
