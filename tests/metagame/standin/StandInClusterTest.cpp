#include "StandInCluster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/responses/MatchResponse.h"
#include "metagame/responses/ProfileResponse.h"
#include "net/GameplayClient.h"
#include "net/netlib/NetLibGameClient.h"
#include "platform/engine/core/World.h"
#include "protos/charge_match_fee.pb.h"
#include "protos/end_match.pb.h"
#include "protos/metagame_hash.pb.h"
#include "server/ServerStartup.h"
#include "server/match/MatchHost.h"
#include "simulation/track/TrackComponents.h"
#include "support/EtcdProcess.h"
#include "support/FakeSchedulerAgent.h"
#include "support/LogCapture.h"
#include "support/MetagameStandInRunner.h"
#include "support/NatsProcess.h"
#include "support/NetLoopback.h"
#include "support/ServiceProcess.h"
#include "support/WaitFor.h"

namespace torvane::standin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
using testing::WaitFor;

// Tour 1 of the built-in configuration: entry fee 50, prize 250.
constexpr const char* PaidTour = "a907a7eb-f6b0-5352-ac72-fd640ec3e839";
constexpr int PaidTourFee = 50;
// Its 400 unlock trophies at 30 a won race of the first tour.
constexpr int PaidTourWinsToOpen = 14;
constexpr const char* MetagameId = "metagame-test";
constexpr int GamePort = 7001;

// What a game server does with a creation call, for the test to choose.
enum class Creating { Accept, Refuse, NeverAnswer };

// A game server's cluster node that records the creation calls it gets and calls the metagame
// server as a dedicated server does.
class GameNode {
public:
    GameNode(const testing::EtcdProcess& etcd, const testing::NatsProcess& nats, const std::string& id) {
        NLumora::NatsConfig natsConfig;
        natsConfig.endpoint = nats.Endpoint();
        natsConfig.requestTimeoutMs = 3000;
        _node.Initialize(
            natsConfig, NLumora::SDConfig{etcd.Endpoint(), "torvane/", R"(["metagame"])", 3, 0, 0, 0, 1, 2},
            NLumora::Server{id, "game", R"({"stack":"default"})", "gamehost", 0}, NLumora::NativeLogLevel::Info,
            [this](NLumora::ServiceDiscoveryAction action, const NLumora::Server&) {
                if (action == NLumora::ServiceDiscoveryAction::ServerAdded) _metagameKnown = true;
            },
            "");
        // The request is recorded before the chosen behaviour is looked at, so a refused or
        // unanswered creation still shows up in Requests.
        _node.RegisterRoute("gameRemote.createMatch", [this](std::string payload, NLumora::LumoraCluster::Reply reply) {
            protos::CreateMatchRequest request;
            EXPECT_TRUE(request.ParseFromString(payload));
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
            if (_creating == Creating::NeverAnswer) return;
            protos::CreateMatchResponse response;
            response.set_success(_creating == Creating::Accept);
            reply(response.SerializeAsString(), "");
        });
        EXPECT_TRUE(WaitFor([this] { return _metagameKnown.load(); }));
    }

    // Applies to creation calls that arrive from now on, so it has to be set before the search
    // starts.
    void SetCreating(Creating creating) {
        std::lock_guard lock(_mutex);
        _creating = creating;
    }
    // Hands out a copy made under the lock, so a test can read it while the route handler appends
    // more.
    std::vector<protos::CreateMatchRequest> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    // Blocks until the answer is in. Empty means the call failed or its payload could not be
    // parsed; a refusal by the metagame server still gives a value, so callers check the optional
    // first and success() after.
    template <typename Answer>
    std::optional<Answer> Call(const char* route, const google::protobuf::Message& request) {
        const auto result = _node.Rpc(MetagameId, NLumora::Route::FromString(route), request.SerializeAsString());
        if (!result.ok) return std::nullopt;
        Answer answer;
        if (!answer.ParseFromString(result.payload)) return std::nullopt;
        return answer;
    }

private:
    NLumora::LumoraCluster _node;
    // Atomic because the discovery callback sets it while the constructor polls it from the test's
    // thread.
    std::atomic<bool> _metagameKnown{false};
    // Guards _creating and _requests, which the route handler and the test both use; mutable so
    // that the const Requests can lock it.
    mutable std::mutex _mutex;
    Creating _creating = Creating::Accept;
    std::vector<protos::CreateMatchRequest> _requests;
};

// A player's client of the stand-in, pumped on its own thread, with the pushes of match finding.
class Searcher {
public:
    // A funded player has the cheat route's currency, enough for any tour's fee, and has won
    // enough races of the first tour to open the paid one.
    explicit Searcher(int port, bool funded = true) : _client(Plain()) {
        // Subscribed before connecting, so no push can arrive without a handler. Pushes pile up
        // here in order of arrival until Outcome looks through them.
        _client.SubscribeText("metagame.matchFoundPush", [this](const std::string& text) {
            std::lock_guard lock(_mutex);
            _pushes.push_back(Json::parse(text));
        });
        EXPECT_TRUE(Await(_client.Connect("127.0.0.1", port)));
        auto [error, profile] =
            Await(_client.Request<ProfileResponse>("metagame.playerHandler.authenticate", Json{{"PlayerID", UniqueId::Empty.ToString()}}));
        EXPECT_EQ(error, nullptr);
        if (profile && profile->Profile) {
            token = profile->Profile->AccessToken.ToString();
            publicId = profile->Profile->PublicId.ToString();
        }
        // An unfunded player keeps the starting balance and has won nothing, which the refusal
        // test relies on.
        if (funded) {
            EXPECT_EQ(Await(_client.Request("metagame.cheatsHandler.getCurrency", Json::object())), nullptr);
            // At 30 trophies a win, 13 races give 390, short of the 400 needed, and the 14th
            // brings 420. Tour 0 is the first tour, so the paid tour's own trophies stay
            // untouched.
            for (int race = 0; race < PaidTourWinsToOpen; ++race) {
                EXPECT_EQ(Await(_client.Request("metagame.cheatsHandler.simulateMatch", Json{{"Position", 1}, {"Tour", 0}})), nullptr);
            }
        }
    }

    // A null result only says that the search was accepted. The match, or the failure to make one,
    // comes later as a push that Outcome waits for.
    MetagameClient::ErrorResponsePtr FindMatch(const std::string& tourId) {
        return Await(
            _client.Request("metagame.matchmakingHandler.findMatch", Json{{"Mode", "Versus"}, {"TourId", tourId}, {"DeckSlot", 0}}));
    }
    // The push that ends the search: any code but "300".
    std::optional<Json> Outcome(std::chrono::milliseconds limit, const std::function<void()>& eachFrame = {}) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            _client.Update();
            // Runs on the waiting thread, which lets a test step a game server living in the same
            // process while the search goes on.
            if (eachFrame) eachFrame();
            {
                // The lock ends with this block, before the sleep, so the subscription can store
                // new pushes in the meantime.
                std::lock_guard lock(_mutex);
                // Reads from the oldest push and removes none, so a Searcher is good for one
                // search: after a second, the first outcome would be returned again. Tests make a
                // new Searcher for each search.
                for (const auto& push : _pushes) {
                    if (push.value("Code", "") != "300") return push;
                }
            }
            std::this_thread::sleep_for(1ms);
        }
        return std::nullopt;
    }

    std::string token;
    std::string publicId;

private:
    static platform::lumora::LumoraClientSettings Plain() {
        platform::lumora::LumoraClientSettings settings;
        settings.tls = platform::lumora::LumoraClientSettings::Tls::Off;
        return settings;
    }
    // Keeps calling Update while it waits, since the waiting thread is the one that pumps the
    // client; without that the answer would not be processed. Five seconds is the limit for each
    // request.
    template <typename T>
    T Await(Task<T> task) {
        EXPECT_TRUE(
            testing::WaitFor([&] { return task.IsCompleted(); }, {.frame = [this] { _client.Update(); }, .limit = 5s, .pause = 200us}));
        return task.Result();
    }

    MetagameClient::LumoraMetagameClient _client;
    // Guards _pushes between the subscription's callback and Outcome.
    std::mutex _mutex;
    std::vector<Json> _pushes;
};

class StandInClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(etcd.Started() && nats.Started());
        StandInSettings settings;
        settings.matchDelayMs = 50;
        // Searcher earns its currency and trophies through the cheat routes, so a funded player
        // cannot be set up without this.
        settings.cheats = true;
        runner = std::make_unique<testing::MetagameStandInRunner>(settings, config);
        StartCluster();
    }
    // Kept apart from SetUp so that a test can drop the cluster and join again after a game server
    // is already up.
    void StartCluster() {
        StandInClusterSettings clusterSettings;
        clusterSettings.etcd = etcd.Endpoint();
        clusterSettings.nats = nats.Endpoint();
        clusterSettings.serverId = MetagameId;
        // The game nodes register with the host "gamehost", which need not resolve. This address
        // replaces it in the push to the player, while the port still comes from the node's
        // record.
        clusterSettings.gameHost = "127.0.0.1";
        clusterSettings.heartbeatTtlSec = 3;
        clusterSettings.syncIntervalSec = 1;
        // Bounds how long a creation call may stay unanswered, and with it how long the failure
        // tests take.
        clusterSettings.rpcTimeoutMs = RpcTimeoutMs;
        cluster = std::make_unique<StandInCluster>(runner->StandIn(), config, clusterSettings);
        std::string error;
        ASSERT_TRUE(cluster->Start(error)) << error;
    }
    void TearDown() override {
        cluster.reset();
        runner.reset();
    }
    // A game node the stand-in has discovered.
    std::unique_ptr<GameNode> DiscoveredGameNode(const std::string& id) {
        auto node = std::make_unique<GameNode>(etcd, nats, id);
        EXPECT_TRUE(WaitFor([&] { return cluster->GameServers().size() == 1; }));
        return node;
    }
    StandInPlayer PlayerOf(const Searcher& searcher) { return *runner->StandIn().Player(searcher.token); }

    // The tests derive their own time limits from this value, so changing it moves the limits as
    // well.
    static constexpr int RpcTimeoutMs = 1000;
    testing::LogCapture quiet;
    testing::EtcdProcess etcd;
    testing::NatsProcess nats;
    std::shared_ptr<ConfigDatabase> config = testing::LoadBuiltInConfig();
    std::unique_ptr<testing::MetagameStandInRunner> runner;
    std::unique_ptr<StandInCluster> cluster;
};

TEST(StandInClusterAddressTest, FindsTheGameServersAddressInItsRecord) {
    struct Case {
        NLumora::Server server;
        std::string hostOverride;
        std::optional<std::pair<std::string, int>> address;
    };
    const Case cases[] = {
        {{"box:7777", "game", "{}", "box.lan", 0}, "", std::pair{std::string("box.lan"), 7777}},
        {{"box:7777", "game", "{}", "box.lan", 0}, "127.0.0.1", std::pair{std::string("127.0.0.1"), 7777}},
        {{"box:7777", "game", R"({"host":"10.1.1.1","port":9000})", "box.lan", 0}, "", std::pair{std::string("10.1.1.1"), 9000}},
        {{"box", "game", "{}", "box.lan", 0}, "", std::nullopt},
        {{"box:77x", "game", "{}", "box.lan", 0}, "", std::nullopt},
        {{"box:70000", "game", "{}", "box.lan", 0}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto address = StandInCluster::AddressOf(c.server, c.hostOverride);
        ASSERT_EQ(address.has_value(), c.address.has_value()) << c.server.id << " " << c.server.metadata;
        if (address) {
            EXPECT_EQ(std::pair(address->host, address->port), *c.address) << c.server.id;
        }
    }
}

TEST_F(StandInClusterTest, AFoundMatchIsCreatedOnAGameServerThenPaidAndRewardedOnce) {
    auto game = DiscoveredGameNode("gamehost:" + std::to_string(GamePort));
    Searcher searcher(runner->Port());
    // Taken after the Searcher has been funded, so the later differences come from this match
    // alone.
    const auto before = PlayerOf(searcher);

    ASSERT_EQ(searcher.FindMatch(PaidTour), nullptr);
    const auto push = searcher.Outcome(5s);
    ASSERT_TRUE(push);
    EXPECT_EQ((*push)["Code"], "200") << push->dump();
    EXPECT_EQ((*push)["Host"], "127.0.0.1");
    EXPECT_EQ((*push)["Port"], GamePort);
    EXPECT_EQ((*push)["TourID"], PaidTour);

    const auto requests = game->Requests();
    // One search makes exactly one creation call. The push and the request have to carry the same
    // match id, because the player joins the match by it.
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ((*push)["MatchID"], request.matchid());
    EXPECT_EQ(request.tourid(), PaidTour);
    // The seat count comes from the configuration, so the test follows a change of it. The person
    // takes seat 0 and bots fill the rest.
    const auto seats = config->GetGameData()->Config()->Modes().At(GameMode::Versus).MaxPlayers();
    ASSERT_EQ(request.playerprofiles_size(), seats);
    EXPECT_EQ((*push)["MatchProfiles"].size(), static_cast<std::size_t>(seats));
    EXPECT_EQ(request.playerprofiles(0).publicid(), searcher.publicId);
    EXPECT_FALSE(request.playerprofiles(0).isbot());
    for (int seat = 1; seat < seats; ++seat) EXPECT_TRUE(request.playerprofiles(seat).isbot()) << seat;
    // The game server has to race the player's own car: its id is the first entry of the first
    // deck, and its level the one held in the player's items.
    EXPECT_EQ(request.playerprofiles(0).decks(0).car().itemid(), before.decks[0][0]);
    EXPECT_EQ(request.playerprofiles(0).decks(0).car().metadata().parts().at("master"), before.items[0][0].level);
    EXPECT_EQ(PlayerOf(searcher).soft, before.soft) << "nothing is charged before the match starts";

    // The match starts: the fee is taken from the person, never from a bot, and only once.
    protos::ChargeMatchFeeRequest fee;
    fee.set_tourid(PaidTour);
    // Bots are listed in the fee request as well, marked as such, and their presence must not make
    // the charge fail.
    for (const auto& profile : request.playerprofiles()) {
        auto* seat = fee.add_players();
        seat->set_publicid(profile.publicid());
        seat->set_isbot(profile.isbot());
    }
    const auto charged = game->Call<protos::ChargeMatchFeeResponse>("metagame.matchRemote.chargeTourMatchmakingFee", fee);
    ASSERT_TRUE(charged);
    EXPECT_TRUE(charged->success());
    EXPECT_EQ(PlayerOf(searcher).soft, before.soft - PaidTourFee);
    // The same request again gets through as a call but is answered with success false, and the
    // balance stays 50 below the start instead of falling to 100 below.
    const auto again = game->Call<protos::ChargeMatchFeeResponse>("metagame.matchRemote.chargeTourMatchmakingFee", fee);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->success());
    EXPECT_EQ(PlayerOf(searcher).soft, before.soft - PaidTourFee);

    // The match ends with the person first: the tour's own prize and trophies, paid once.
    protos::EndMatchRequest end;
    end.set_tourid(PaidTour);
    end.set_matchid(request.matchid());
    // Positions count from 1, so seat 0, the person, comes first. The lap times are all equal,
    // which leaves the position to decide who wins.
    for (int seat = 0; seat < seats; ++seat) {
        auto* result = end.add_players();
        result->set_playerid(request.playerprofiles(seat).publicid());
        result->set_position(seat + 1);
        result->set_isbot(request.playerprofiles(seat).isbot());
        result->add_laptimes(61.5f);
    }
    const auto ended = game->Call<protos::EndMatchResponse>("metagame.matchRemote.processMatchEnded", end);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->success());
    const auto after = PlayerOf(searcher);
    const auto& tour = *config->Tours().At(UniqueId::Parse(PaidTour))->Config();
    // With a fee of 50 and a prize of 250 the player ends 200 above the starting balance.
    EXPECT_EQ(after.soft, before.soft - PaidTourFee + tour.Prize());
    // The trophies equal a single win because the funding races counted for the first tour.
    EXPECT_EQ(after.tourTrophies.at(PaidTour), tour.WinTrophies());

    // A second report for the same match id is refused, so a game server that repeats its call
    // cannot pay the prize twice.
    const auto replayed = game->Call<protos::EndMatchResponse>("metagame.matchRemote.processMatchEnded", end);
    ASSERT_TRUE(replayed);
    EXPECT_FALSE(replayed->success());
    EXPECT_EQ(PlayerOf(searcher).soft, after.soft);

    // The game server names the configuration files and gets one hash back for each.
    protos::MetagameHashArg files;
    for (const auto& name : ConfigDatabase::ConfigFilesNames()) files.add_files(name);
    const auto hashes = game->Call<protos::MetagameHashResponse>("metagame.metagameRemote.metagameHashes", files);
    ASSERT_TRUE(hashes);
    EXPECT_EQ(static_cast<std::size_t>(hashes->hashes_size()), ConfigDatabase::ConfigFilesNames().size());
}

TEST_F(StandInClusterTest, ASearchForATourThePlayerCannotPayIsRefusedBeforeAnyMatchIsMade) {
    auto game = DiscoveredGameNode("gamehost:" + std::to_string(GamePort));
    Searcher searcher(runner->Port(), false);
    // Checks the test's own premise: if the starting balance ever reached the fee, a refusal would
    // no longer be expected.
    ASSERT_LT(PlayerOf(searcher).soft, PaidTourFee);
    const auto error = searcher.FindMatch(PaidTour);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Code, "403");
    EXPECT_TRUE(game->Requests().empty());
}

TEST_F(StandInClusterTest, ServesTheHashesToAGameServerThatAsksTheMomentItDiscoversIt) {
    // The fixture has joined the cluster already. Leaving it lets the game server be there first,
    // so that discovery happens when StartCluster runs below.
    cluster.reset();
    // A dedicated server already up asks at once, from its discovery thread.
    NLumora::LumoraCluster game;
    std::mutex mutex;
    std::optional<NLumora::LumoraCluster::RpcResult> answer;
    NLumora::NatsConfig natsConfig;
    natsConfig.endpoint = nats.Endpoint();
    natsConfig.requestTimeoutMs = 3000;
    game.Initialize(
        natsConfig, NLumora::SDConfig{etcd.Endpoint(), "torvane/", R"(["metagame"])", 3, 0, 0, 0, 1, 2},
        NLumora::Server{"gamehost:7001", "game", R"({"stack":"default"})", "gamehost", 0}, NLumora::NativeLogLevel::Info,
        [&](NLumora::ServiceDiscoveryAction action, const NLumora::Server& server) {
            if (action != NLumora::ServiceDiscoveryAction::ServerAdded || server.id != MetagameId) return;
            auto result = game.Rpc(MetagameId, NLumora::Route::FromString("metagame.metagameRemote.metagameHashes"),
                                   protos::MetagameHashArg().SerializeAsString());
            // Locked only after the call has returned, so the polling test thread is not held up
            // by it.
            std::lock_guard lock(mutex);
            answer = std::move(result);
        },
        "");
    StartCluster();
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex);
        return answer.has_value();
    }));
    EXPECT_TRUE(answer->ok) << answer->error;
}

// Goes through four ways to get no match: a refusal, silence, an empty cluster, and a record with
// nobody behind it. In each the player has to receive a "400" push within a bounded time.
TEST_F(StandInClusterTest, AMatchNoGameServerCreatesEndsTheSearchWithAnErrorNeverAHang) {
    struct Case {
        const char* name;
        Creating creating;
    };
    const Case cases[] = {{"refused", Creating::Refuse}, {"vanished after the call", Creating::NeverAnswer}};
    auto game = DiscoveredGameNode("gamehost:" + std::to_string(GamePort));
    for (const auto& c : cases) {
        game->SetCreating(c.creating);
        Searcher searcher(runner->Port());
        const auto before = PlayerOf(searcher);
        const auto started = Clock::now();
        ASSERT_EQ(searcher.FindMatch(PaidTour), nullptr) << c.name;
        // The stand-in serves others while the creation call is out.
        Searcher other(runner->Port());
        EXPECT_FALSE(other.token.empty());
        if (c.creating == Creating::NeverAnswer) {
            EXPECT_FALSE(searcher.Outcome(0ms)) << "the search ended before the call timed out";
        }
        // Waits up to 4 seconds, while the check below demands an end within 3 of the search's
        // start. A late answer and a missing one therefore fail with different messages.
        const auto push = searcher.Outcome(std::chrono::milliseconds(RpcTimeoutMs) + 3s);
        ASSERT_TRUE(push) << c.name << ": the search hangs";
        EXPECT_EQ((*push)["Code"], "400") << c.name;
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(RpcTimeoutMs) + 2s) << c.name;
        // The node's list grows over both cases, so the last entry belongs to the current one.
        const auto matchId = game->Requests().back().matchid();
        EXPECT_FALSE(runner->StandIn().IsMatchOpen(matchId)) << c.name << ": no fee or reward for a match nobody created";
        EXPECT_EQ(PlayerOf(searcher).soft, before.soft) << c.name;
    }

    // Once the game server has left the cluster, searches fail at once.
    game.reset();
    ASSERT_TRUE(WaitFor([&] { return cluster->GameServers().empty(); }));
    {
        Searcher searcher(runner->Port());
        ASSERT_EQ(searcher.FindMatch(PaidTour), nullptr);
        const auto push = searcher.Outcome(3s);
        ASSERT_TRUE(push);
        EXPECT_EQ((*push)["Code"], "400");
    }

    // A game server killed outside its own control leaves its record in etcd until the lease
    // runs out, with nobody behind its NATS subject.
    NLumora::EtcdDiscovery dead(NLumora::SDConfig{etcd.Endpoint(), "torvane/", R"(["metagame"])", 3, 0, 0, 0, 1, 2},
                                NLumora::Server{"gone:7002", "game", R"({"stack":"default"})", "gamehost", 0},
                                [](NLumora::ServiceDiscoveryAction, const NLumora::Server&) {});
    std::string error;
    // Only discovery is started, without a cluster node, so the record appears while no
    // createMatch route exists to answer.
    ASSERT_TRUE(dead.Start(error)) << error;
    ASSERT_TRUE(WaitFor([&] { return cluster->GameServers().size() == 1; }));
    Searcher searcher(runner->Port());
    const auto started = Clock::now();
    ASSERT_EQ(searcher.FindMatch(PaidTour), nullptr);
    const auto push = searcher.Outcome(std::chrono::milliseconds(RpcTimeoutMs) + 3s);
    ASSERT_TRUE(push) << "the search hangs on a dead game server";
    EXPECT_EQ((*push)["Code"], "400");
    // The bound includes the full call timeout, so it holds whether the failure is reported at
    // once or only when the call runs out.
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(RpcTimeoutMs) + 2s);
    dead.Stop();
}

TEST_F(StandInClusterTest, AFoundMatchIsRacedOnARealGameServerThatChargesAndReportsToTheStandIn) {
    TrackComponents::Register();
    platform::engine::World::Reset();
    // Declared before the server, which is given its address, so that it outlives the server.
    testing::FakeSchedulerAgent agent;
    StartupSettings settings;
    settings.port = testing::FreeLoopbackPort();
    settings.dorvikUrl = agent.Url();
    ServerDefines defines;
    defines.etcdAddr = etcd.Endpoint();
    defines.natsAddr = nats.Endpoint();
    defines.etcdHeartbeatTTLSec = 3;
    defines.etcdSyncServersIntervalSec = 1;
    ServerStartup server(settings, defines, "test",
                         [](std::shared_ptr<const ConfigDatabase> loaded) { return std::make_unique<MatchHost>(std::move(loaded)); });
    ASSERT_TRUE(server.Start());
    // Advances the game server by 20 ms of game time. The waits that depend on the match's
    // progress have to run it, since no other code here calls RunFrame.
    const auto frame = [&server] { server.RunFrame(0.02); };
    ASSERT_TRUE(testing::PumpUntil([&] { return server.AcceptingMatches(); }, frame, 20s)) << quiet.Everything();
    ASSERT_TRUE(WaitFor([&] { return cluster->GameServers().size() == 1; }));

    Searcher searcher(runner->Port());
    const auto before = PlayerOf(searcher);
    ASSERT_EQ(searcher.FindMatch(PaidTour), nullptr);
    // Outcome on its own pumps only the player's client. The network library and the game server
    // are stepped along with it, as the creation call may need the server's frames to be answered.
    const auto push = searcher.Outcome(10s, [&] {
        platform::netlib::NetLibRuntime::Pump();
        frame();
    });
    ASSERT_TRUE(push);
    ASSERT_EQ((*push)["Code"], "200") << push->dump();
    EXPECT_EQ((*push)["Port"], settings.port);
    const std::string matchId = (*push)["MatchID"];

    // Built from the push alone, which shows that its id, host and port are enough to reach the
    // match.
    GameplayClient client(UniqueId::Parse(matchId), (*push)["Host"], (*push)["Port"],
                          std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>()));
    bool accepted = false;
    bool countdown = false;
    client.Connect(
        UniqueId::Parse(searcher.publicId), nullptr, [&accepted](const PrepareMatchMessage&) { accepted = true; }, nullptr);
    // Registered before the player reports ready, since the countdown may follow straight after.
    client.OnReceiveStartCountDown([&countdown](const CountdownMessage&) { countdown = true; });
    ASSERT_TRUE(testing::PumpUntil([&] { return accepted; }, frame, 10s));
    client.SendReadyForMatch();
    ASSERT_TRUE(testing::PumpUntil([&] { return countdown; }, frame, 10s));
    ASSERT_TRUE(testing::PumpUntil([&] { return PlayerOf(searcher).soft == before.soft - PaidTourFee; }, frame, 10s))
        << "the fee is charged when the match starts";
    // The balance after the fee is the base for the expected rewards.
    const auto paid = PlayerOf(searcher);

    // The person leaves once the race is under way: the match ends, and the leaver, last behind
    // every bot, gets what the last place earns.
    client.Disconnect();
    ASSERT_TRUE(testing::PumpUntil([&] { return !runner->StandIn().IsMatchOpen(matchId); }, frame, 20s)) << "the match end arrives";
    // The expected player is worked out by applying the same rules to a copy of the paid state,
    // with the number of seats as the finishing place: in a match of N seats the leaver is Nth.
    auto expected = paid;
    MetagameRules rules(
        config,
        [] { return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count(); },
        1);
    const auto seats = config->GetGameData()->Config()->Modes().At(GameMode::Versus).MaxPlayers();
    ASSERT_FALSE(rules.ApplyRace(expected, PaidTour, seats).error);
    const auto after = PlayerOf(searcher);
    EXPECT_EQ(after.soft, expected.soft);
    EXPECT_EQ(after.tourTrophies, expected.tourTrophies);
    // Both chests are dereferenced next, so the test has to stop here if either is missing.
    ASSERT_TRUE(after.dailyChest && expected.dailyChest);
    EXPECT_EQ(after.dailyChest->unlockPoints, expected.dailyChest->unlockPoints);
    // The checks above would also pass if the last place earned nothing at all; this one demands a
    // visible change.
    EXPECT_NE(rules.ProfileAnswer(after), rules.ProfileAnswer(paid)) << "the race's rewards are on the player";
    server.Shutdown();
}

}  // namespace
}  // namespace torvane::standin
