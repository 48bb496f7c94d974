/*
 * Tests how the game server finds metagame servers and calls them. Some tests add and remove
 * servers by hand, others start real etcd and NATS processes and register peers that count the
 * calls they get. Callbacks arrive on the main thread, so a test has to run frames until the
 * result it waits for appears; reading straight after a call would be too early.
 */
#include "server/LumoraClusterServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "support/EtcdProcess.h"
#include "support/LogCapture.h"
#include "support/MainLoop.h"
#include "support/NatsProcess.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

NLumora::SDConfig Discovery(const std::string& etcd, const std::string& filters) {
    return NLumora::SDConfig{etcd, "torvane/", filters, 3, 0, 0, 0, 1, 2};
}

// Sets an explicit request timeout, so a lost message ends as an error after two seconds.
NLumora::NatsConfig Nats(const std::string& endpoint) {
    NLumora::NatsConfig config;
    config.endpoint = endpoint;
    config.requestTimeoutMs = 2000;
    return config;
}

// Four threads add, remove and add their own id 200 times while the main thread reads the list.
// This exercises the locking and makes the server go from none to some many times, yet readiness
// may be announced once only.
TEST(LumoraClusterServer, ReadyRunsOnceOnTheMainThreadWhateverTheDiscoveryThreadsDo) {
    std::atomic<int> ready{0};
    const auto mainThread = std::this_thread::get_id();
    // The configurations stay empty because this test never initialises the cluster; servers come
    // only from the calls below.
    LumoraClusterServer server({}, {}, {}, ServerDefines{}, "host:7777", [&] {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ++ready;
    });
    std::vector<std::thread> discovery;
    for (int t = 0; t < 4; ++t) {
        discovery.emplace_back([&server, t] {
            for (int i = 0; i < 200; ++i) {
                server.AddServer("meta-" + std::to_string(t));
                server.RemoveServer("meta-" + std::to_string(t));
                server.AddServer("meta-" + std::to_string(t));
            }
        });
    }
    // Reading during the changes is the point: a copy taken at any moment may hold each of the
    // four ids at most once.
    for (int i = 0; i < 200; ++i) EXPECT_LE(server.ValidServers().size(), 4u);
    for (auto& thread : discovery) thread.join();
    EXPECT_EQ(server.ValidServers().size(), 4u) << "an id is listed once";
    ASSERT_TRUE(testing::RunFramesUntil([&] { return ready == 1; }));
    // Runs further frames so that a second announcement still waiting in the dispatcher would be
    // delivered and counted.
    for (int frame = 0; frame < 5; ++frame) MainThreadDispatcher::Instance().Update(0.0);
    EXPECT_EQ(ready, 1);
}

// Text that is not JSON is treated like an object without a stack, so a badly registered server
// lands in the default stack instead of raising an error.
TEST(LumoraClusterServer, MetadataStackDefaultsToDefault) {
    EXPECT_EQ(LumoraClusterServer::ParseMetadata("{}").stack, "default");
    EXPECT_EQ(LumoraClusterServer::ParseMetadata("not json").stack, "default");
    EXPECT_EQ(LumoraClusterServer::ParseMetadata(R"({"stack":"blue"})").stack, "blue");
}

TEST(LumoraClusterServer, OnlyMetagameServersOfTheStackAreCalledAndAboutEquallyOften) {
    testing::EtcdProcess etcd;
    testing::NatsProcess nats;
    ASSERT_TRUE(etcd.Started() && nats.Started());
    // Guards the call counts, which the peers' handlers and the test body share. Both are declared
    // before the peers, so they outlive every handler.
    std::mutex mutex;
    std::map<std::string, int> calls;
    std::vector<std::unique_ptr<NLumora::LumoraCluster>> peers;
    // Registers the route before initialising, so a peer can answer as soon as others discover it.
    // The lock is released before the reply is sent.
    const auto addPeer = [&](const std::string& id, const std::string& type, const std::string& metadata) {
        auto peer = std::make_unique<NLumora::LumoraCluster>();
        peer->RegisterRoute("matchRemote.processMatchEnded", [&, id](std::string, NLumora::LumoraCluster::Reply reply) {
            {
                std::lock_guard lock(mutex);
                ++calls[id];
            }
            reply("", "");
        });
        peer->Initialize(Nats(nats.Endpoint()), Discovery(etcd.Endpoint(), "[]"), NLumora::Server{id, type, metadata, "", 0},
                         NLumora::NativeLogLevel::Debug, nullptr, "");
        peers.push_back(std::move(peer));
    };
    // One peer has the right type but another stack, the other has the wrong type. Neither may
    // count as a metagame server, either for readiness or for calls.
    addPeer("other-stack", "metagame", R"({"stack":"blue"})");
    addPeer("not-metagame", "chat", "{}");

    bool ready = false;
    LumoraClusterServer server(Discovery(etcd.Endpoint(), R"(["metagame"])"), Nats(nats.Endpoint()), {}, ServerDefines{}, "host:7777",
                               [&] { ready = true; });
    // A false result is the good one here; anything else ends the test.
    ASSERT_FALSE(server.Initialize());
    EXPECT_FALSE(testing::RunFramesUntil([&] { return ready; }, 500ms)) << "neither server makes the node ready";

    const auto route = NLumora::Route::FromString("metagame.matchRemote.processMatchEnded");
    testing::LogCapture log;
    bool failed = false;
    // No success callback is given, so passing none has to be accepted. The failure still has to
    // reach both the callback and the log.
    server.RPC(route, "", nullptr, [&](const std::string&) { failed = true; });
    ASSERT_TRUE(testing::RunFramesUntil([&] { return failed; }));
    EXPECT_TRUE(log.Contains("Failed to RPC route: metagame.matchRemote.processMatchEnded, error: no metagame server is known"));

    addPeer("meta-1", "metagame", "{}");
    addPeer("meta-2", "metagame", R"({"stack":"default"})");
    // Waits for both servers, not just for readiness, which the first one alone would bring about.
    // Calls sent too early would all go to that one.
    ASSERT_TRUE(testing::RunFramesUntil([&] { return ready && server.ValidServers().size() == 2; }));
    int answered = 0;
    for (int i = 0; i < 60; ++i)
        server.RPC(
            route, "", [&](const std::string&) { ++answered; }, nullptr);
    ASSERT_TRUE(testing::RunFramesUntil([&] { return answered == 60; }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(calls.count("other-stack") + calls.count("not-metagame"), 0u);
    // An even split of 60 calls would be 30 each. Half of that is enough, so the test allows for
    // random choice but notices a server that is hardly used.
    EXPECT_GE(calls["meta-1"], 15);
    EXPECT_GE(calls["meta-2"], 15);
}

TEST(LumoraClusterServer, ACallMadeWhileTheMetagameServerRegistersAgainWaitsForIt) {
    testing::EtcdProcess etcd;
    testing::NatsProcess nats;
    ASSERT_TRUE(etcd.Started() && nats.Started());
    NLumora::LumoraCluster metagame;
    // Atomic because the handler may run on a thread of the cluster while the test reads it.
    std::atomic<int> reports{0};
    metagame.RegisterRoute("matchRemote.processMatchEnded", [&](std::string, NLumora::LumoraCluster::Reply reply) {
        ++reports;
        reply("", "");
    });
    metagame.Initialize(Nats(nats.Endpoint()), Discovery(etcd.Endpoint(), "[]"), NLumora::Server{"meta-1", "metagame", "{}", "", 0},
                        NLumora::NativeLogLevel::Debug, nullptr, "");
    LumoraClusterServer server(Discovery(etcd.Endpoint(), R"(["metagame"])"), Nats(nats.Endpoint()), {}, ServerDefines{}, "host:7777",
                               [] {});
    ASSERT_FALSE(server.Initialize());
    ASSERT_TRUE(testing::RunFramesUntil([&] { return server.ValidServers().size() == 1; }));

    // What discovery does when etcd comes back without its records: the server is gone until
    // its heartbeat registers it again.
    server.RemoveServer("meta-1");
    bool answered = false;
    bool failed = false;
    server.RPC(
        NLumora::Route::FromString("metagame.matchRemote.processMatchEnded"), "", [&](const std::string&) { answered = true; },
        [&](const std::string&) { failed = true; });
    // Neither callback may fire yet. The call has to be held, since failing at once would lose the
    // report of an ended match.
    EXPECT_FALSE(testing::RunFramesUntil([&] { return answered || failed; }, 300ms));
    server.AddServer("meta-1");
    ASSERT_TRUE(testing::RunFramesUntil([&] { return answered || failed; }));
    EXPECT_TRUE(answered);
    // Exactly one report shows that the held call was sent once and not repeated when the server
    // came back.
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace torvane
