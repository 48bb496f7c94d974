/*
 * Runs cluster nodes against etcd and NATS server processes that the fixture starts for every test
 * that uses it. Nodes publish themselves under an id and a type, learn of peers through discovery,
 * and then answer or make calls addressed by peer id and route. A call needs the peer to be known
 * first, so the tests wait for its ServerAdded event before the first Rpc. Failures of a call come
 * back in the result, while failures to initialise or to register a route are thrown. The route
 * parser is checked on its own, without servers.
 */
#include "platform/lumora/cluster/LumoraCluster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "support/EtcdProcess.h"
#include "support/NatsProcess.h"
#include "support/WaitFor.h"

namespace NLumora {
namespace {

using namespace std::chrono_literals;
using torvane::testing::EtcdProcess;
using torvane::testing::NatsProcess;
using torvane::testing::WaitFor;

// Collects discovery callbacks while the test body polls the counts. An instance has to outlive
// the node that reports to it, so the tests declare it before the node and it is destroyed after
// it.
struct Events {
    void Record(ServiceDiscoveryAction action, const Server& server) {
        std::lock_guard lock(mutex);
        seen.emplace_back(action, server.id);
    }
    int Count(ServiceDiscoveryAction action, const std::string& id) const {
        std::lock_guard lock(mutex);
        int count = 0;
        // The comparison yields 0 or 1, so repeated events for one id add up. Waiting for a count
        // of exactly 1 therefore also fails if an event is delivered twice before the first poll.
        for (const auto& [a, s] : seen) count += a == action && s == id;
        return count;
    }
    // Mutable because Count is const and still has to lock.
    mutable std::mutex mutex;
    std::vector<std::pair<ServiceDiscoveryAction, std::string>> seen;
};

class LumoraClusterTest : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no node is started against a
    // server that is not running.
    void SetUp() override {
        ASSERT_TRUE(etcd.Started()) << etcd.Log();
        ASSERT_TRUE(nats.Started());
    }

    // The filters are a JSON array in text form, such as ["metagame"], naming the server types
    // that the node wants to hear about.
    SDConfig Discovery(const std::string& filters) const {
        SDConfig config;
        config.endpoints = etcd.Endpoint();
        config.etcdPrefix = "torvane/";
        config.serverTypeFiltersStr = filters;
        config.heartbeatTTLSec = 3;
        config.syncServersIntervalSec = 1;
        return config;
    }
    NatsConfig Nats(int requestTimeoutMs = 2000) const {
        NatsConfig config;
        config.endpoint = nats.Endpoint();
        config.requestTimeoutMs = requestTimeoutMs;
        return config;
    }
    // Joins a node to both servers of the fixture over NATS. A null events pointer is allowed and
    // drops the notifications.
    void Start(LumoraCluster& node, const std::string& id, const std::string& type, const std::string& filters, Events* events) {
        node.Initialize(
            Nats(), Discovery(filters), Server{id, type, R"({"stack":"default"})", "localhost", 0}, NativeLogLevel::Debug,
            [events](ServiceDiscoveryAction action, const Server& server) {
                if (events) events->Record(action, server);
            },
            "");
    }

    EtcdProcess etcd;
    NatsProcess nats;
};

// The server type is optional: two parts leave it empty, and ToString then writes no leading dot.
// Key leaves the type out in any case, which gives the form that RegisterRoute takes in the tests
// below.
TEST(Route, ReadsTwoOrThreePartsAndWritesThemBack) {
    const auto full = Route::FromString("metagame.matchRemote.processMatchEnded");
    EXPECT_EQ(full.svType, "metagame");
    EXPECT_EQ(full.service, "matchRemote");
    EXPECT_EQ(full.method, "processMatchEnded");
    EXPECT_EQ(full.ToString(), "metagame.matchRemote.processMatchEnded");
    EXPECT_EQ(full.Key(), "matchRemote.processMatchEnded");
    const auto shortRoute = Route::FromString("gameRemote.createMatch");
    EXPECT_EQ(shortRoute.svType, "");
    EXPECT_EQ(shortRoute.ToString(), "gameRemote.createMatch");
    // One part, four parts and no text at all are refused. The message repeats the input, so for
    // the empty string it ends right after the colon and space.
    for (const char* bad : {"one", "a.b.c.d", ""}) {
        try {
            Route::FromString(bad);
            ADD_FAILURE() << bad;
        } catch (const LumoraException& error) {
            EXPECT_EQ(std::string(error.what()), std::string("invalid route: ") + bad);
        }
    }
}

TEST_F(LumoraClusterTest, DiscoversFilteredTypesAndCallsRoutes) {
    Events gameEvents;
    LumoraCluster game;
    Start(game, "host:7777", "game", R"(["metagame"])", &gameEvents);
    // Its type, chat, is not in the filter of the game node, so game must never report it.
    LumoraCluster other;
    Start(other, "other-1", "chat", "[]", nullptr);
    {
        LumoraCluster metagame;
        Start(metagame, "meta-1", "metagame", R"(["game"])", nullptr);
        metagame.RegisterRoute("matchRemote.processMatchEnded", [](std::string payload, LumoraCluster::Reply reply) {
            // The reply may be given from another thread after the handler has returned. Payload
            // and reply are copied into the thread because the handler's parameters are gone by
            // then.
            std::thread([payload, reply] { reply("ended:" + payload, ""); }).detach();
        });
        // The key is already taken. The refusal must leave the first handler in place, as the call
        // below still expects its answer.
        EXPECT_THROW(metagame.RegisterRoute("matchRemote.processMatchEnded", nullptr), LumoraException);
        // This handler never calls reply. The text of its exception has to reach the caller as the
        // error of the call, or the caller would learn nothing of the cause.
        metagame.RegisterRoute("matchRemote.broken", [](std::string, LumoraCluster::Reply) { throw std::runtime_error("bad record"); });

        ASSERT_TRUE(WaitFor([&] { return gameEvents.Count(ServiceDiscoveryAction::ServerAdded, "meta-1") == 1; }));
        // The chat node was started before meta-1, so waiting for meta-1 has also given it time to
        // show up if the filter let it through.
        EXPECT_EQ(gameEvents.Count(ServiceDiscoveryAction::ServerAdded, "other-1"), 0);

        // The caller names the route with its server type, while the peer registered it without.
        // The payload m1 comes back as ended:m1.
        const auto answer = game.Rpc("meta-1", Route::FromString("metagame.matchRemote.processMatchEnded"), "m1");
        EXPECT_TRUE(answer.ok) << answer.error;
        EXPECT_EQ(answer.payload, "ended:m1");

        const auto unknown = game.Rpc("meta-1", Route::FromString("metagame.matchRemote.nothing"), "");
        EXPECT_FALSE(unknown.ok);
        EXPECT_NE(unknown.error.find("no route"), std::string::npos) << unknown.error;

        const auto broken = game.Rpc("meta-1", Route::FromString("metagame.matchRemote.broken"), "");
        EXPECT_NE(broken.error.find("bad record"), std::string::npos) << broken.error;
    }
    ASSERT_TRUE(WaitFor([&] { return gameEvents.Count(ServiceDiscoveryAction::ServerRemoved, "meta-1") == 1; }));
    // Calling a peer that has been removed gives a failed result and does not throw.
    const auto gone = game.Rpc("meta-1", Route::FromString("metagame.matchRemote.processMatchEnded"), "");
    EXPECT_FALSE(gone.ok);
}

// Each half breaks one service and keeps the other working, so the failure can be put down to the
// broken one.
TEST_F(LumoraClusterTest, UnreachableServicesFailInitialisation) {
    LumoraCluster node;
    SDConfig discovery = Discovery("[]");
    discovery.endpoints = "http://127.0.0.1:" + std::to_string(torvane::testing::FreeLoopbackPort());
    // Without retries the failure shows at once instead of after repeated attempts.
    discovery.maxNumberOfRetries = 0;
    try {
        node.Initialize(Nats(), discovery, Server{"a", "game", "{}", "", 0}, NativeLogLevel::Debug, nullptr, "");
        ADD_FAILURE();
    } catch (const LumoraException& error) {
        EXPECT_NE(std::string(error.what()).find("Initialization failed: etcd"), std::string::npos) << error.what();
    }
    NatsConfig deadNats = Nats();
    deadNats.endpoint = "nats://127.0.0.1:" + std::to_string(torvane::testing::FreeLoopbackPort());
    deadNats.maxConnectionRetries = 0;
    // A second node is used, so nothing left from the failed attempt above can affect this one.
    LumoraCluster other;
    EXPECT_THROW(other.Initialize(deadNats, Discovery("[]"), Server{"b", "game", "{}", "", 0}, NativeLogLevel::Debug, nullptr, ""),
                 LumoraException);
}

// Same discovery, but calls travel over gRPC. The game node is given only the id meta-1 and never
// the port chosen for it, so a correct answer means that the address came from discovery.
TEST_F(LumoraClusterTest, CallsOverGrpcReachThePeerAnnouncedInDiscovery) {
    // Each node needs a port of its own because both listen on the same host.
    const auto grpc = [](int port) {
        GrpcConfig config;
        config.host = "127.0.0.1";
        config.port = port;
        config.clientRpcTimeoutMs = 2000;
        config.serverShutdownDeadlineMs = 500;
        return config;
    };
    LumoraCluster metagame;
    metagame.Initialize(grpc(torvane::testing::FreeLoopbackPort()), Discovery(R"(["game"])"),
                        Server{"meta-1", "metagame", R"({"stack":"default"})", "localhost", 0}, NativeLogLevel::Debug, nullptr, "");
    metagame.RegisterRoute("metagameRemote.metagameHashes", [](std::string payload, LumoraCluster::Reply reply) {
        std::thread([payload, reply] { reply("hashes:" + payload, ""); }).detach();
    });
    Events events;
    LumoraCluster game;
    game.Initialize(
        grpc(torvane::testing::FreeLoopbackPort()), Discovery(R"(["metagame"])"), Server{"host:7777", "game", "{}", "", 0},
        NativeLogLevel::Debug, [&](ServiceDiscoveryAction action, const Server& server) { events.Record(action, server); }, "");
    ASSERT_TRUE(WaitFor([&] { return events.Count(ServiceDiscoveryAction::ServerAdded, "meta-1") == 1; }));

    const auto answer = game.Rpc("meta-1", Route::FromString("metagame.metagameRemote.metagameHashes"), "files");
    EXPECT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.payload, "hashes:files");
    const auto unknown = game.Rpc("meta-1", Route::FromString("metagame.matchRemote.nothing"), "");
    EXPECT_NE(unknown.error.find("no route"), std::string::npos) << unknown.error;
    // An id that discovery never announced also ends in a failed result.
    EXPECT_FALSE(game.Rpc("nobody", Route::FromString("metagame.matchRemote.nothing"), "").ok);
}

TEST_F(LumoraClusterTest, NodeRegistersAgainAndKeepsServingAfterEtcdAndNatsRestart) {
    LumoraCluster game;
    Start(game, "host:7777", "game", R"(["metagame"])", nullptr);
    // Replies before the handler returns, unlike the handlers above that answer from a thread.
    game.RegisterRoute("gameRemote.createMatch", [](std::string payload, LumoraCluster::Reply reply) { reply(payload, ""); });
    Events metaEvents;
    LumoraCluster metagame;
    Start(metagame, "meta-1", "metagame", R"(["game"])", &metaEvents);
    // Both nodes must be up before the restart; otherwise a first registration that came late
    // could pass for a renewed one.
    ASSERT_TRUE(WaitFor([&] { return metaEvents.Count(ServiceDiscoveryAction::ServerAdded, "host:7777") == 1; }));

    // A discovery begun after the restart finds the node once it has registered again; the
    // metagame node may not hear of it, as it may read etcd only after the new record is in.
    ASSERT_TRUE(etcd.Restart(true)) << etcd.Log();
    Events fresh;
    // Uses discovery alone, without a cluster node. It starts with no knowledge of earlier
    // servers, so an added event for host:7777 reflects what etcd holds now.
    EtcdDiscovery observer(Discovery(R"(["game"])"), Server{"observer", "observer", "{}", "", 0},
                           [&fresh](ServiceDiscoveryAction action, const Server& server) { fresh.Record(action, server); });
    std::string error;
    ASSERT_TRUE(observer.Start(error)) << error;
    ASSERT_TRUE(WaitFor([&] { return fresh.Count(ServiceDiscoveryAction::ServerAdded, "host:7777") == 1; }, {.limit = 20s}));

    ASSERT_TRUE(nats.Restart());
    // Each poll sends a new request, since calls made before the connections are back may fail. A
    // failed call does not carry the payload again and is simply retried. With the 2000 ms request
    // timeout, 20 s leaves room for about ten calls that time out.
    EXPECT_TRUE(
        WaitFor([&] { return metagame.Rpc("host:7777", Route::FromString("game.gameRemote.createMatch"), "again").payload == "again"; },
                {.limit = 20s}));
}

}  // namespace
}  // namespace NLumora
