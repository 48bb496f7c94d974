/*
 * Times calls between two cluster nodes that find each other through etcd and talk through NATS,
 * both run as local processes. One metagame node is shared by the benchmarks and echoes each
 * payload after a delay that the benchmark sets first. The first benchmark blocks on the answer
 * and measures the full round trip; the second sends through LumoraClusterServer and measures only
 * how long the sending call holds the main thread, while the answer comes back through
 * MainThreadDispatcher.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "foundation/tasks/MainThreadDispatcher.h"
#include "platform/engine/Debug.h"
#include "platform/lumora/cluster/LumoraCluster.h"
#include "server/LumoraClusterServer.h"
#include "support/EtcdProcess.h"
#include "support/NatsProcess.h"

namespace {

using namespace torvane;
using namespace std::chrono_literals;
using NLumora::LumoraCluster;

// etcd and NATS on loopback, a metagame node that answers "matchRemote.processMatchEnded"
// after the set delay, and a game node.
struct Cluster {
    Cluster() {
        platform::engine::Debug::SetSink([](platform::engine::LogType type, std::string_view text) {
            // The view need not end in a null, so its length is passed to the format. Messages of
            // other levels are dropped here, although the nodes are initialized at debug level.
            if (type == platform::engine::LogType::Error) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        });
        metagame.Initialize(Nats(), Discovery(R"(["game"])"), NLumora::Server{"meta-1", "metagame", R"({"stack":"default"})", "", 0},
                            NLumora::NativeLogLevel::Debug, nullptr, "");
        // Registered without the server type: callers use EndRoute, which puts "metagame." in
        // front of this name.
        metagame.RegisterRoute("matchRemote.processMatchEnded", [this](std::string payload, LumoraCluster::Reply reply) {
            if (answerDelay.count() == 0) return reply(payload, "");
            // The wait runs on its own thread so that the handler returns at once and a slow
            // answer doesn't hold up the node. The delay is copied, so a later change of
            // answerDelay leaves answers under way as they were.
            std::thread([reply, payload, delay = answerDelay] {
                std::this_thread::sleep_for(delay);
                reply(payload, "");
            }).detach();
        });
    }
    NLumora::SDConfig Discovery(const std::string& filters) const {
        return NLumora::SDConfig{etcd.Endpoint(), "torvane/", filters, 30, 0, 0, 0, 60, 2};
    }
    NLumora::NatsConfig Nats() const {
        NLumora::NatsConfig config;
        config.endpoint = nats.Endpoint();
        return config;
    }

    // Members are built in this order and destroyed in reverse, so etcd and NATS are up before the
    // metagame node exists and outlast it.
    testing::EtcdProcess etcd;
    testing::NatsProcess nats;
    LumoraCluster metagame;
    // Read by the handler at each request, so a benchmark sets it before it sends anything.
    std::chrono::milliseconds answerDelay{0};
};

Cluster& SharedCluster() {
    // Built on first use and kept until the process ends, which spares each run the start of etcd
    // and NATS.
    static Cluster cluster;
    return cluster;
}

const NLumora::Route EndRoute = NLumora::Route::FromString("metagame.matchRemote.processMatchEnded");

// One blocking request and its answer through NATS, node to node.
void BM_ClusterRpcRoundTrip(benchmark::State& state) {
    auto& cluster = SharedCluster();
    cluster.answerDelay = 0ms;
    LumoraCluster game;
    game.Initialize(cluster.Nats(), cluster.Discovery(R"(["metagame"])"), NLumora::Server{"bench:1", "game", "{}", "", 0},
                    NLumora::NativeLogLevel::Debug, nullptr, "");
    const std::string payload(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        const auto result = game.Rpc("meta-1", EndRoute, payload);
        if (!result.ok) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.payload.data());
    }
    // The payload comes back unchanged, so it counts twice: 64 bytes make 128 per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_ClusterRpcRoundTrip)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

// The server's outbound call as the main thread makes it while the answer takes 20 ms: the
// iteration time is the main thread's stall per call (the call alone, timed by hand);
// "answered_ms" is when the callback ran on the main thread.
void BM_MainThreadStallPerOutboundCall(benchmark::State& state) {
    auto& cluster = SharedCluster();
    cluster.answerDelay = 20ms;
    ServerDefines defines;
    LumoraClusterServer server(cluster.Discovery(R"(["metagame"])"), cluster.Nats(), NLumora::GrpcConfig{}, defines, "bench:2", [] {});
    // A true result means failure.
    if (server.Initialize()) {
        state.SkipWithError("the game node did not start");
        return;
    }
    while (server.ValidServers().empty()) std::this_thread::sleep_for(1ms);
    double answeredMs = 0.0;
    for (auto _ : state) {
        std::atomic<bool> answered{false};
        const auto sent = std::chrono::steady_clock::now();
        // Either callback ends the wait, so a failed call can't hang the loop. Both capture a
        // local of this iteration by reference, so the iteration must not end before one has run.
        server.RPC(
            EndRoute, "result", [&](const std::string&) { answered = true; }, [&](const std::string&) { answered = true; });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
        while (!answered) {
            // The callbacks run inside Update, so without this call answered would stay false. The
            // 100 us sleep limits how finely answered_ms can resolve.
            MainThreadDispatcher::Instance().Update(0.0);
            std::this_thread::sleep_for(100us);
        }
        answeredMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
    }
    state.counters["answered_ms"] = answeredMs / static_cast<double>(state.iterations());
}
// The count is fixed because the manual time leaves out the wait of 20 ms or more. Left to itself,
// the library would add iterations until the short stalls filled its minimum time; 50 take about
// one second.
BENCHMARK(BM_MainThreadStallPerOutboundCall)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50);

}  // namespace
