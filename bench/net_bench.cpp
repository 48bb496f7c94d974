/*
 * Measures gameplay messages in two ways: encoding and decoding alone, with allocations counted
 * per message, and a live match of eight clients and one server over loopback. The replaced global
 * new feeds a counter that CountAllocations reads before and after its timed loop. For the live
 * match, StampedMatch is plugged into a GameplayServer and writes the sending time into the race
 * time of each state. Clients subtract that stamp from the current time, which works because both
 * ends share one process and one epoch.
 */
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "config/json/JsonMapping.h"
#include "net/GameplayClient.h"
#include "net/GameplayServer.h"
#include "net/messages/GameplayMessages.h"
#include "net/messages/GameplayMsg.h"
#include "net/messages/NetworkMessageList.h"
#include "net/netlib/NetLibExtension.h"
#include "net/netlib/NetLibGameClient.h"
#include "net/netlib/NetLibReaderWrapper.h"
#include "net/netlib/NetLibServer.h"
#include "net/netlib/NetLibWriterWrapper.h"
#include "platform/engine/Debug.h"
#include "platform/netlib/NetLibRuntime.h"
#include "simulation/UserInput.h"
#include "support/NetLoopback.h"

namespace {

// Only ever rises, so readers take the difference of two loads. It is atomic because new may be
// called from several threads.
std::atomic<std::uint64_t> allocations{0};

}  // namespace

// Counts every allocation of the program, so that a benchmark can report allocations per message.
// Not inlined, so the compiler never pairs a caller's new with the free inside delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // Relaxed order is enough, since only the total matters and no other data is published through
    // it.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of zero, which would look like a failure here, so one byte
    // is requested instead.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
// Both delete forms must release with free, because the memory comes from malloc. The default
// array forms of new and delete forward to these, so arrays are counted as well.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace torvane;

// An 8-car race with three cooldowns per car and no ability affecting anyone.
std::shared_ptr<RaceState> EightCarState() {
    auto state = std::make_shared<RaceState>();
    state->SetCurrentState(RaceState::State::Racing);
    state->RaceTime = 42.0f;
    state->carStates = std::make_shared<RaceState::CarStates>();
    // Ids 11 to 18 give ranks 1 to 8: car 14 has rank 4 and stands at x = 14.
    for (std::int16_t id = 11; id < 19; ++id) {
        auto car = std::make_shared<RaceCarState>();
        car->clientId = id;
        car->lap = 1;
        car->rank = id - 10;
        car->AbilitiesCooldown = {0.0f, 1.5f, 3.0f};
        car->state->Position = {static_cast<float>(id), 0.5f, 100.0f};
        state->carStates->Add(id, car);
    }
    return state;
}

NetworkMessageList<UserInput> ThirtyInputs() {
    NetworkMessageList<UserInput> batch;
    for (std::uint32_t tick = 0; tick < 30; ++tick) {
        UserInput input;
        input.Tick = tick;
        input.Thrust = 1.0f;
        batch.Add(input);
    }
    return batch;
}

// Runs the body ten times first, so that buffers which grow on first use have reached their size
// before the count begins. The result is an average over the timed iterations: 2000 new
// allocations in 1000 iterations give 2. The counter is global, so allocations by other threads in
// that time would be included.
template <typename Body>
void CountAllocations(benchmark::State& state, Body body) {
    for (int warm = 0; warm < 10; ++warm) body();
    const std::uint64_t before = allocations.load();
    for (auto _ : state) body();
    state.counters["allocs/msg"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}

void RaceStateEncode(benchmark::State& state) {
    const GameStateMessage message(EightCarState());
    // Kept outside the body so that its buffer can be reused between messages. The size reported
    // after the loop is that of one message only if each write starts the buffer afresh.
    platform::netlib::NetWriter writer;
    CountAllocations(state, [&] {
        NetLibExtension::WriteNetLibMessage(writer, GameplayMsg::GameState, message);
        benchmark::DoNotOptimize(writer.Data().data());
    });
    state.counters["bytes"] = static_cast<double>(writer.Size());
}
BENCHMARK(RaceStateEncode);

void RaceStateEncodeDecode(benchmark::State& state) {
    const GameStateMessage message(EightCarState());
    platform::netlib::NetWriter writer;
    CountAllocations(state, [&] {
        NetLibExtension::WriteNetLibMessage(writer, GameplayMsg::GameState, message);
        // Decoding takes two readers: the first splits the frame into its type and payload, the
        // second reads the message from the payload alone.
        platform::netlib::NetReader frame(writer.Data());
        const NetLibMessage received = NetLibExtension::ReadNetLibMessage(frame);
        NetLibReaderWrapper reader{platform::netlib::NetReader(received.msgData)};
        // A new message each time, so the allocations include those for building the received
        // state. InputBatchDecode reuses its target instead.
        GameStateMessage read;
        MessageReading::ReadWhole(read, reader);
        benchmark::DoNotOptimize(read.RaceState.get());
    });
}
BENCHMARK(RaceStateEncodeDecode);

void InputBatchEncode(benchmark::State& state) {
    const auto batch = ThirtyInputs();
    platform::netlib::NetWriter writer;
    CountAllocations(state, [&] {
        NetLibExtension::WriteNetLibMessage(writer, GameplayMsg::Input, batch);
        benchmark::DoNotOptimize(writer.Data().data());
    });
    state.counters["bytes"] = static_cast<double>(writer.Size());
}
BENCHMARK(InputBatchEncode);

// Into a list that is read again and again, as a server that keeps one per connection would.
void InputBatchDecode(benchmark::State& state) {
    platform::netlib::NetWriter writer;
    // Encoded once before the loop, so that only decoding is timed and counted.
    NetLibExtension::WriteNetLibMessage(writer, GameplayMsg::Input, ThirtyInputs());
    NetworkMessageList<UserInput> read;
    CountAllocations(state, [&] {
        platform::netlib::NetReader frame(writer.Data());
        const NetLibMessage received = NetLibExtension::ReadNetLibMessage(frame);
        NetLibReaderWrapper reader{platform::netlib::NetReader(received.msgData)};
        MessageReading::ReadWhole(read, reader);
        benchmark::DoNotOptimize(read.Count());
    });
}
BENCHMARK(InputBatchDecode);

// Time this thread has spent on a CPU, in seconds: 2 s and 500,000,000 ns give 2.5. Sleeping does
// not advance it, which lets the match loop charge the server for its work alone.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The steady clock has an arbitrary zero, so only differences between two readings mean anything.
double WallSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A match that sends the 8-car state stamped with the wall clock, so clients can read its age.
class StampedMatch final : public IMatchServer {
public:
    StampedMatch(UniqueId id, std::shared_ptr<const TrackData> track) : _id(id), _track(std::move(track)) {}
    platform::engine::Event<const RaceEndState&>& OnMatchEndedHandler() override { return _ended; }
    platform::engine::Event<const RaceStartState&>& OnMatchWillStartHandler() override { return _willStart; }
    const TrackData& Track() const override { return *_track; }
    UniqueId MatchId() const override { return _id; }
    void Cleanup() override {}
    bool CanBeDestroyed() const override { return true; }
    bool CanConnect(const UniqueId&) const override { return true; }
    std::int32_t GetConnectionCount() const override { return static_cast<std::int32_t>(_seats.size()); }
    void CancelMatch(std::function<void()>) override {}
    // Seated connections are all given the match's id as their player id. When the connection has
    // no seat, playerId is left unchanged.
    bool TryGetPlayerId(std::int32_t connectionId, UniqueId& playerId) const override {
        for (const auto& seat : _seats) {
            if (seat->connectionId() == connectionId) {
                playerId = _id;
                return true;
            }
        }
        return false;
    }
    void Update() override {}
    void SendGameState() override {
        // The epoch is subtracted in double before narrowing to float. Three seconds in, a float
        // resolves about 0.24 microseconds; a raw clock reading of 100,000 s would move in steps
        // of almost 8 ms and blur the latency.
        _state.RaceState->RaceTime = static_cast<float>(WallSeconds() - epoch);
        for (const auto& seat : _seats) seat->SendUnreliable(GameplayMsg::GameState, _state);
        // Counts one state per seat, so a call with eight seats adds eight.
        sent += _seats.size();
    }
    void ReceivedLeaveMatch(const std::shared_ptr<INetworkConnection>&) override {}
    void ReceivedJoinMatchRequest(const std::shared_ptr<INetworkConnection>& connection, const UniqueId&) override {
        // A seat is taken when the join request arrives and is kept for the life of the match,
        // since leaving does nothing here.
        _seats.push_back(connection);
    }
    void ReceivedReadyForMatch(const std::shared_ptr<INetworkConnection>&) override {}
    void ReceivedInputs(const std::shared_ptr<INetworkConnection>&, const NetworkMessageList<UserInput>& inputs) override {
        // Counts single inputs and not batches: a batch of five adds five.
        inputsReceived += static_cast<std::size_t>(inputs.Count());
    }
    void ReceivedEmoji(const std::shared_ptr<INetworkConnection>&, const EmojiMessage&) override {}
    void ReceivedUseAbilityMessage(const std::shared_ptr<INetworkConnection>&, const UseAbilityMessage&) override {}

    // Static so that the clients' callbacks can read it without holding a match. It has to be set
    // before the latencies that count are taken.
    static inline double epoch = 0.0;
    std::size_t sent = 0;
    std::size_t inputsReceived = 0;

private:
    UniqueId _id;
    std::shared_ptr<const TrackData> _track;
    platform::engine::Event<const RaceEndState&> _ended;
    platform::engine::Event<const RaceStartState&> _willStart;
    // Built once and sent again each time with only its race time changed, so building the state
    // is not part of the server's cost.
    GameStateMessage _state{EightCarState()};
    std::vector<std::shared_ptr<INetworkConnection>> _seats;
};

// Eight clients and one server on loopback for three seconds of real time: fixed steps at 50 Hz,
// states and 5-input batches at 10 Hz each way.
void EnetLoopbackMatch(benchmark::State& state) {
    // SetSink hands back the previous sink, which is restored at the end.
    const auto silent = platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    for (auto _ : state) {
        // Filled in by the factory below when CreateMatch runs, so that the totals can be read
        // from the concrete type later.
        std::shared_ptr<StampedMatch> match;
        auto transport = std::make_shared<NetLibServer>();
        GameplayServer server(
            transport, [&match](const UniqueId& id, std::shared_ptr<const TrackData> track, const auto&, const MatchConfig&, auto, auto) {
                return match = std::make_shared<StampedMatch>(id, std::move(track));
            });
        server.Initialize(0);
        const UniqueId matchId = UniqueId::Generate();
        std::vector<std::shared_ptr<MatchProfile>> people;
        for (int i = 0; i < 8; ++i) {
            people.push_back(std::make_shared<MatchProfile>());
            people.back()->PublicId = UniqueId::Generate();
        }
        server.CreateMatch(matchId, std::make_shared<TrackData>(), people, MatchConfig(), nullptr, {}, {});

        std::vector<std::unique_ptr<GameplayClient>> clients;
        std::vector<double> latencies;
        std::size_t accepted = 0;
        for (const auto& person : people) {
            auto transportClient = std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>());
            clients.push_back(std::make_unique<GameplayClient>(matchId, "127.0.0.1", server.Port(), transportClient));
            clients.back()->Connect(
                person->PublicId, nullptr, [&accepted](const PrepareMatchMessage&) { ++accepted; }, nullptr);
            // Latency is the present time since the epoch minus the stamp: a state stamped 1.200
            // and read at 1.212 took 12 ms.
            clients.back()->OnReceiveGameState([&latencies](const GameStateMessage& message) {
                latencies.push_back(WallSeconds() - StampedMatch::epoch - message.RaceState->RaceTime);
            });
        }
        StampedMatch::epoch = WallSeconds();
        torvane::testing::PumpUntil([&] { return accepted == clients.size(); }, [&] { server.Update(); });
        // Drops samples gathered while the clients were still joining.
        latencies.clear();
        NetworkMessageList<UserInput> batch;
        for (int i = 0; i < 5; ++i) batch.Add(UserInput());

        double serverCpu = 0.0;
        const double start = WallSeconds();
        double stepped = 0.0;
        double nextInputs = 0.0;
        while (WallSeconds() - start < 3.0) {
            // Only the server's pump, update and fixed steps lie between the two CPU readings.
            // Client work and the sleep are left out.
            const double cpuBefore = ThreadCpuSeconds();
            platform::netlib::NetLibRuntime::PumpServers();
            server.Update();
            // Catches up on the fixed steps that are due. At 0.05 s two steps have run and the
            // third waits for 0.06 s, so a slow pass delays steps but does not lose them.
            while (stepped + 0.02 <= WallSeconds() - start) {
                server.FixedStep(0.02f);
                stepped += 0.02;
            }
            serverCpu += ThreadCpuSeconds() - cpuBefore;
            platform::netlib::NetLibRuntime::PumpClients();
            if (WallSeconds() - start >= nextInputs) {
                for (const auto& client : clients) client->SendInputs(batch);
                // Advances from the planned time and not from the current one, so small delays do
                // not add up. Over three seconds this gives about 30 rounds, or 1200 inputs from
                // eight clients.
                nextInputs += 0.1;
            }
            // Both ends run on this thread, so the pause can become part of a measured latency.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // The loop may overrun its three seconds, so the rate uses the time really spent: 0.06 s
        // of CPU over 3 s reads as 20 ms per second.
        const double seconds = WallSeconds() - start;
        std::sort(latencies.begin(), latencies.end());
        state.counters["server_cpu_ms_per_s"] = serverCpu * 1000.0 / seconds;
        state.counters["states_sent"] = static_cast<double>(match->sent);
        state.counters["states_received"] = static_cast<double>(latencies.size());
        state.counters["inputs_received"] = static_cast<double>(match->inputsReceived);
        if (!latencies.empty()) {
            double sum = 0.0;
            for (double latency : latencies) sum += latency;
            state.counters["state_latency_mean_ms"] = sum / static_cast<double>(latencies.size()) * 1000.0;
            // Needs the sorted order. With 240 samples the index is 237, and the integer division
            // keeps it below the size.
            state.counters["state_latency_p99_ms"] = latencies[latencies.size() * 99 / 100] * 1000.0;
        }
        // Divides everything the server sent, including traffic other than states, by the states
        // sent. The lower bound of one avoids a division by zero.
        state.counters["server_bytes_per_state"] =
            static_cast<double>(transport->Library().TotalSentBytes()) / static_cast<double>(std::max<std::size_t>(1, match->sent));
        // Serialized on its own, without framing, for comparison with the bytes per state on the
        // wire.
        GameStateMessage message(EightCarState());
        platform::netlib::NetWriter payload;
        NetLibWriterWrapper wrapper(payload);
        message.Serialize(wrapper);
        state.counters["state_payload_bytes"] = static_cast<double>(payload.Size());
        for (auto& client : clients) client->Disconnect();
        server.Stop();
    }
    platform::engine::Debug::SetSink(silent);
}
// One iteration, as each lasts over three seconds and would overwrite the counters of the one
// before.
BENCHMARK(EnetLoopbackMatch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
