/*
 * Runs ServerStartup inside the test process against real etcd and NATS processes, a fake
 * scheduler agent and a MetagamePeer that plays the rest of the cluster. Control stays with the
 * test: the server moves on only when a frame is run, mostly through RunUntil, and calls to its
 * routes are made from another thread meanwhile. Most tests adjust the settings, make and start
 * the server, add the peer, wait until matches are accepted and then create one. A recording host
 * stands in for the races in most of them, and one test runs a real race with a real client.
 */
#include "server/ServerStartup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <mutex>
#include <source_location>
#include <thread>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "net/GameplayClient.h"
#include "net/netlib/NetLibGameClient.h"
#include "platform/engine/core/World.h"
#include "platform/lumora/cluster/EtcdDiscovery.h"
#include "protos/charge_match_fee.pb.h"
#include "protos/end_match.pb.h"
#include "protos/metagame_hash.pb.h"
#include "server/RecordingMatchHost.h"
#include "server/match/MatchHost.h"
#include "support/EtcdProcess.h"
#include "support/FakeSchedulerAgent.h"
#include "support/LogCapture.h"
#include "support/NatsProcess.h"
#include "support/WaitFor.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using NLumora::LumoraCluster;

// The scheduler's calls leave on a thread of their own: there may be none yet.
std::string LastStatus(const testing::FakeSchedulerAgent& agent) {
    const auto statuses = agent.Statuses();
    return statuses.empty() ? std::string() : statuses.back();
}

// Salt Flats Sprint: the configuration marks it for one car.
constexpr const char* SinglePlayerTrack = "ec3465db-ff27-5efa-953b-bedb1b84eb5b";

// A metagame server of the stack: answers the hash request with the built-in hashes and keeps
// the fee charges and results it receives. A fee answer can be held back to keep a call in flight.
class MetagamePeer {
public:
    // Over gRPC when given a port, else over NATS.
    MetagamePeer(const std::string& etcd, const std::string& nats, bool servesHashes = true, int grpcPort = 0) {
        NLumora::SDConfig discovery{etcd, "torvane/", R"(["game"])", 3, 0, 0, 0, 1, 2};
        const NLumora::Server record{"meta-1", "metagame", R"({"stack":"default"})", "localhost", 0};
        // Additions are counted per id and removals are ignored, so a server that registers again
        // would show a count of 2. The lock is needed because the test thread reads the counts.
        const auto listener = [this](NLumora::ServiceDiscoveryAction action, const NLumora::Server& server) {
            if (action != NLumora::ServiceDiscoveryAction::ServerAdded) return;
            std::lock_guard lock(mutex);
            ++gameServersAdded[server.id];
        };
        // Leaving this route out makes the game server's hash request fail, which is how a failing
        // start is tested.
        if (servesHashes) {
            node.RegisterRoute("metagameRemote.metagameHashes", [](std::string, LumoraCluster::Reply reply) {
                protos::MetagameHashResponse response;
                const auto hashes = nlohmann::json::parse(ConfigDatabase::ConfigHashesJson());
                for (const auto& [file, hash] : hashes.items()) (*response.mutable_hashes())[file] = hash.get<std::string>();
                reply(response.SerializeAsString(), "");
            });
        }
        // The charge is recorded before its answer is sent, so a test can see that it arrived
        // while the server's call is still open.
        node.RegisterRoute("matchRemote.chargeTourMatchmakingFee", [this](std::string payload, LumoraCluster::Reply reply) {
            protos::ChargeMatchFeeRequest request;
            request.ParseFromString(payload);
            {
                std::lock_guard lock(mutex);
                charges.push_back(request);
            }
            // The wait happens on a thread of its own, so the handler returns at once and the node
            // can go on serving. The delay and the reply are copied; the thread does not touch the
            // peer, which may be gone by the time it wakes.
            std::thread([delay = feeDelay, reply] {
                std::this_thread::sleep_for(delay);
                protos::ChargeMatchFeeResponse response;
                response.set_success(true);
                reply(response.SerializeAsString(), "");
            }).detach();
        });
        // Unlike a fee charge, a result is answered at once; the tests look only at what it
        // contained.
        node.RegisterRoute("matchRemote.processMatchEnded", [this](std::string payload, LumoraCluster::Reply reply) {
            protos::EndMatchRequest request;
            request.ParseFromString(payload);
            {
                std::lock_guard lock(mutex);
                ends.push_back(request);
            }
            reply(protos::EndMatchResponse().SerializeAsString(), "");
        });
        // Joins with its routes served: the game server asks for the hashes as soon as it finds it.
        if (grpcPort != 0) {
            node.Initialize(NLumora::GrpcConfig{"127.0.0.1", grpcPort, 500, 64, 3000}, discovery, record, NLumora::NativeLogLevel::Debug,
                            listener, "");
        } else {
            // With no gRPC port the peer joins over NATS, and the server under test has to use the
            // same transport for calls to pass between them.
            NLumora::NatsConfig natsConfig;
            natsConfig.endpoint = nats;
            natsConfig.requestTimeoutMs = 3000;
            node.Initialize(natsConfig, discovery, record, NLumora::NativeLogLevel::Debug, listener, "");
        }
    }

    // Returns a copy made under the lock, so the caller can go through it while the node records
    // further calls.
    std::vector<protos::ChargeMatchFeeRequest> Charges() {
        std::lock_guard lock(mutex);
        return charges;
    }
    std::vector<protos::EndMatchRequest> Ends() {
        std::lock_guard lock(mutex);
        return ends;
    }
    // How often discovery announced the game server with that id.
    int TimesDiscovered(const std::string& serverId) {
        // Indexing adds a zero entry for an id that was not seen yet, so an unknown server reads
        // as 0. It also changes the map, which is why reading needs the lock too.
        std::lock_guard lock(mutex);
        return gameServersAdded[serverId];
    }

    // The route handler reads this without the lock, so set it before the first charge can arrive.
    std::chrono::milliseconds feeDelay{0};
    // Guards charges, ends and gameServersAdded, which the node's callbacks write and the test
    // reads.
    std::mutex mutex;
    std::vector<protos::ChargeMatchFeeRequest> charges;
    std::vector<protos::EndMatchRequest> ends;
    std::map<std::string, int> gameServersAdded;
    // Last, so that it stops first: its threads write the members above.
    LumoraCluster node;
};

// Gives each test its own etcd, NATS and scheduler agent, and one server that has not been made
// yet. A test that needs other settings changes them before it calls MakeStartup, which passes
// them on.
class ServerStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its services.
        ASSERT_TRUE(etcd.Started()) << etcd.Log();
        ASSERT_TRUE(nats.Started());
        platform::engine::World::Reset();
        config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        ASSERT_TRUE(config && config->LoadLocal().IsCompletedSuccessfully());
        // A port chosen per test also gives the server a node id of its own, because that id
        // contains the port.
        settings.port = testing::FreeLoopbackPort();
        settings.dorvikUrl = agent.Url();
        defines.etcdAddr = etcd.Endpoint();
        defines.natsAddr = nats.Endpoint();
        // Far below the default of 30 s, so that a test which loses the discovery record need not
        // wait long for the server to register again.
        defines.etcdHeartbeatTTLSec = 3;
        defines.etcdSyncServersIntervalSec = 1;
        defines.rpcReqTimeout = 3000;
    }
    void TearDown() override {
        // The server goes while etcd, NATS and the agent are still running, so it can take leave
        // of them, and before the World it runs in is cleared.
        startup.reset();
        platform::engine::World::Reset();
    }

    void MakeStartup() {
        startup = std::make_unique<ServerStartup>(settings, defines, "test",
                                                  [this](std::shared_ptr<const ConfigDatabase>) -> std::unique_ptr<IMatchHost> {
                                                      // The host writes its counters into the fixture,
                                                      // where they can still be read after the server has
                                                      // destroyed the host. The handle does not own the
                                                      // host and is valid only while the server keeps it.
                                                      auto made = std::make_unique<testing::RecordingMatchHost>(host);
                                                      hostHandle = made.get();
                                                      return made;
                                                  });
    }
    // Frames of 0.02 s, each followed by the pause (a pause of 20 ms runs them in real time).
    ::testing::AssertionResult RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 15s,
                                        std::chrono::milliseconds pause = 1ms,
                                        std::source_location caller = std::source_location::current()) {
        // The limit counts real time while each frame moves the game by 0.02 s. With the default
        // pause of 1 ms, game time can run up to twenty times as fast as the clock. The caller's
        // location is a default argument, so a failure points to the test and not to this line.
        return testing::WaitFor(condition, {.frame = [this] { startup->RunFrame(0.02); }, .limit = limit, .pause = pause}, caller);
    }
    // A metagame call to this server's route, made off the main thread while frames run.
    LumoraCluster::RpcResult CallServer(MetagamePeer& peer, const std::string& route, const std::string& payload) {
        // A blocking call on the test's thread would stop the frames that the server needs to
        // answer it, and so could only time out.
        auto call =
            std::async(std::launch::async, [&] { return peer.node.Rpc(startup->ServerId(), NLumora::Route::FromString(route), payload); });
        // The result is not checked because get() waits for the call in any case. That wait also
        // keeps the references captured by the other thread valid until it has finished with them.
        RunUntil([&] { return call.wait_for(0ms) == std::future_status::ready; });
        return call.get();
    }
    protos::CreateMatchResponse Answer(MetagamePeer& peer, const protos::CreateMatchRequest& request) {
        // Separates a call that failed from a match that was refused: the first is a test failure
        // here, the second is left to the caller. EXPECT is used because ASSERT cannot return from
        // a function that has a result.
        const auto answer = CallServer(peer, "game.gameRemote.createMatch", request.SerializeAsString());
        EXPECT_TRUE(answer.ok) << answer.error;
        protos::CreateMatchResponse response;
        EXPECT_TRUE(response.ParseFromString(answer.payload));
        return response;
    }
    bool CreateMatch(MetagamePeer& peer, const protos::CreateMatchRequest& request) { return Answer(peer, request).success(); }
    // Valid only once the host factory has run and while the server lives, since it follows the
    // unowned handle.
    testing::RecordingMatchHost& Host() { return *hostHandle; }

    // Two players: the stronger deck first in the request.
    protos::CreateMatchRequest Request(const std::string& matchId) const {
        protos::CreateMatchRequest request;
        request.set_matchid(matchId);
        const auto& tour = *config->Tours().begin()->second;
        request.set_tourid(tour.GetUniqueId().ToString());
        request.set_trackid(tour.Config()->Tracks().front().TrackId().ToString());
        const std::string publicIds[] = {"11111111-1111-4111-8111-111111111111", "22222222-2222-4222-8222-222222222222"};
        // Both players get the same items, and only the level of the car differs. The second
        // player, the bot, therefore has the weaker deck and should be seated first.
        const int levels[] = {5, 1};
        for (int i = 0; i < 2; ++i) {
            auto* player = request.add_playerprofiles();
            player->set_publicid(publicIds[i]);
            player->set_name("Player" + std::to_string(i));
            player->set_isbot(i == 1);
            player->set_flagid(config->Flags().begin()->first.ToString());
            player->set_profileimageid(config->ProfileImages().begin()->first.ToString());
            player->set_difficultyfactor(0.5f);
            auto* deck = player->add_decks();
            // Fills one deck slot with an item and the level of its "master" part, the one part
            // these requests set.
            const auto slot = [&](protos::Car* car, const UniqueId& id, int level) {
                car->set_itemid(id.ToString());
                (*car->mutable_metadata()->mutable_parts())["master"] = level;
            };
            slot(deck->mutable_car(), config->Cars().begin()->first, levels[i]);
            slot(deck->mutable_engine(), config->CarEngines().begin()->first, 1);
            slot(deck->mutable_intake(), config->CarIntakes().begin()->first, 1);
            slot(deck->mutable_brakingsystem(), config->CarBrakingSystems().begin()->first, 1);
            slot(deck->mutable_gearbox(), config->CarGearboxes().begin()->first, 1);
            slot(deck->mutable_steeringsystem(), config->CarSteeringSystems().begin()->first, 1);
            slot(deck->mutable_suspension(), config->CarSuspensions().begin()->first, 1);
        }
        return request;
    }

    // The services are declared before startup, so they are destroyed after it even if TearDown
    // has not reset it.
    testing::EtcdProcess etcd;
    testing::NatsProcess nats;
    testing::FakeSchedulerAgent agent;
    std::shared_ptr<ConfigDatabase> config;
    StartupSettings settings;
    ServerDefines defines;
    testing::RecordingMatchHost::Counters host;
    // Null until the factory in MakeStartup has run. The real-race test uses a factory of its own
    // and leaves this unset.
    testing::RecordingMatchHost* hostHandle = nullptr;
    std::unique_ptr<ServerStartup> startup;
};

TEST(ServerSeats, WeakestSelectedDeckFirstEqualPowersInRequestOrder) {
    const auto seat = [](int id, std::vector<int> powers, int selected) {
        MatchSeat made;
        // The number becomes the leading 32 bits of the id. Its lowest byte is byte 3 of the
        // array, which is where the check below reads it back.
        made.PublicId = UniqueId(static_cast<uint32_t>(id), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const int power : powers) made.Decks.push_back(MatchSeatDeck{{}, {}, {}, power});
        made.SelectedDeck = selected;
        return made;
    };
    // The powers that count are 900, 700, 700 and 50. Seat 2 is judged by its selected second deck
    // and not by its 100, and seat 4 by its 50 and not by its 900. Sorted upwards this gives 4, 2,
    // 3, 1, with 2 before 3 because equal powers keep their order.
    std::vector<MatchSeat> seats{seat(1, {900}, 0), seat(2, {100, 700}, 1), seat(3, {700}, 0), seat(4, {50, 900}, 0)};
    ServerStartup::OrderSeats(seats);
    std::vector<uint32_t> order;
    for (const auto& s : seats) order.push_back(static_cast<uint32_t>(s.PublicId.ToByteArray()[3]));
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 2, 3, 1}));
}

TEST_F(ServerStartupTest, ServesTheClusterFromReadyToDrain) {
    MakeStartup();
    EXPECT_EQ(startup->ServerId(), MachineName() + ":" + std::to_string(settings.port));
    ASSERT_TRUE(startup->Start());
    // No metagame node has joined yet, so nobody can answer the hash request. The wait is expected
    // to run out.
    ASSERT_FALSE(RunUntil([&] { return startup->AcceptingMatches(); }, 300ms));
    EXPECT_TRUE(agent.Statuses().empty()) << "told Ready before the cluster, remote and configuration are up";

    // Joins after the server has started, so the server has to notice a metagame node that appears
    // later.
    MetagamePeer peer(etcd.Endpoint(), nats.Endpoint());
    ASSERT_TRUE(RunUntil([&] { return startup->AcceptingMatches(); }));
    ASSERT_TRUE(agent.WaitForStatus("ready"));
    // The full list shows that ready was reported once and not again on later frames.
    EXPECT_EQ(agent.Statuses(), (std::vector<std::string>{"ready"}));
    EXPECT_EQ(host.initializedPort, settings.port);

    const std::string matchId = "8e8b646d-27e6-413d-9015-de6d64c70f67";
    const auto request = Request(matchId);
    EXPECT_TRUE(CreateMatch(peer, request));
    ASSERT_EQ(host.created.size(), 1u);
    // Refers into host.created, which grows when the next match is made further down, so it is not
    // used from there on.
    const auto& match = host.created[0];
    EXPECT_EQ(match.Config.GameMode, GameMode::Versus);
    EXPECT_EQ(match.Config.NumberOfLaps, config->Tours().begin()->second->Config()->Tracks().front().Laps());
    ASSERT_EQ(match.Seats.size(), 2u);
    // The level-1 deck of the second player is the weaker one: it takes spawn slot 0.
    EXPECT_EQ(match.Seats[0].PublicId.ToString(), "22222222-2222-4222-8222-222222222222");
    EXPECT_GT(match.Seats[0].Decks[0].Power, 0);
    EXPECT_LT(match.Seats[0].Decks[0].Power, match.Seats[1].Decks[0].Power);
    // Seat 1 is the request's first player, whose car has level 5. Entry 0 of the part levels
    // belongs to the car.
    EXPECT_EQ(match.Seats[1].Decks[0].PartLevels[0].at(CarPartIdentifier::master), 5);
    EXPECT_TRUE(match.Seats[0].IsBot);
    // An exact comparison works here because 0.5 has an exact binary form and is passed on
    // unchanged.
    EXPECT_EQ(match.Seats[0].BotDifficulty, 0.5f);
    EXPECT_EQ(match.Seats[0].Decks[0].Abilities.size(), 3u);

    // A repeated call for the live match is no failure: a metagame retry must not hear that it failed.
    EXPECT_TRUE(CreateMatch(peer, request));
    // The repeated request was answered with success, yet the host was not asked for a second
    // match.
    EXPECT_EQ(host.created.size(), 1u);

    // Every other failure is answered as one, at once, with its reason; none makes a match.
    struct Refusal {
        const char* name;
        std::function<void(protos::CreateMatchRequest&)> change;
        const char* reason;
    };
    const auto bot = [](protos::CreateMatchRequest& r) { return r.mutable_playerprofiles(1); };
    // Each entry spoils one thing in an otherwise valid request, so the reason in the answer must
    // name that thing. NaN has a case of its own because every ordering comparison with it is
    // false: a check that only rejects values below 0 or above 1 would let it pass.
    const Refusal refusals[] = {
        {"a part key that is no part",
         [](auto& r) {
             // Part names are matched exactly: "master" is accepted in the other requests, while
             // "Master" is not.
             auto& parts = *r.mutable_playerprofiles(0)->mutable_decks(0)->mutable_engine()->mutable_metadata()->mutable_parts();
             parts.clear();
             parts["Master"] = 3;
         },
         "Failed to parse carPart"},
        {"a track that is no id", [](auto& r) { r.set_trackid("not-an-id"); }, "trackID \"not-an-id\" is not an id"},
        {"a deck that does not exist", [&](auto& r) { bot(r)->set_selecteddeck(4); }, "selected deck 4"},
        {"a bot difficulty that is no number", [&](auto& r) { bot(r)->set_difficultyfactor(std::nanf("")); }, "is not within [0, 1]"},
        {"a bot difficulty above the top", [&](auto& r) { bot(r)->set_difficultyfactor(1.5f); }, "is not within [0, 1]"},
        {"a bot difficulty below nothing", [&](auto& r) { bot(r)->set_difficultyfactor(-0.25f); }, "is not within [0, 1]"},
        {"more seats than a race holds",
         [&](auto& r) {
             // Seven more seats on top of the two in the request make 9, one above the limit of 8.
             for (int i = 0; i < 7; ++i) {
                 auto* extra = r.add_playerprofiles();
                 *extra = *bot(r);
                 // Without a new id the copies would repeat the bot's id, and the request could be
                 // refused for that and not for its size.
                 extra->set_publicid(UniqueId::Generate().ToString());
             }
         },
         "9 players; a match seats at most 8"},
        {"one public id in two seats", [&](auto& r) { bot(r)->set_publicid(r.playerprofiles(0).publicid()); }, "holds two seats"},
        {"no players", [](auto& r) { r.clear_playerprofiles(); }, "the match has no players"},
        {"a car the configuration does not have",
         [](auto& r) { r.mutable_playerprofiles(0)->mutable_decks(0)->mutable_car()->set_itemid(UniqueId::Generate().ToString()); },
         "which is no car of the configuration"},
        {"an engine the configuration does not have",
         [&](auto& r) { bot(r)->mutable_decks(0)->mutable_engine()->set_itemid(config->Cars().begin()->first.ToString()); },
         "which is no engine of the configuration"},
        {"a track for one car", [&](auto& r) { r.set_trackid(SinglePlayerTrack); }, "is for one car only"},
    };
    for (const auto& refusal : refusals) {
        // A new match id each time keeps the request from being taken for a retry of the live
        // match, which would be answered with success.
        auto refused = Request(UniqueId::Generate().ToString());
        refusal.change(refused);
        // The first match still holds its slot while these are sent, and even so the answer has to
        // say what is wrong with the request.
        const auto answer = Answer(peer, refused);
        EXPECT_FALSE(answer.success()) << refusal.name;
        EXPECT_NE(answer.reason().find(refusal.reason), std::string::npos) << refusal.name << ": " << answer.reason();
    }
    EXPECT_EQ(host.created.size(), 1u);
    // The second status follows from the accepted match alone, since the refused ones took no
    // slot.
    ASSERT_TRUE(RunUntil([&] { return agent.Statuses().size() == 2; }));
    EXPECT_EQ(LastStatus(agent), "occupied");

    // Stands for the host's own report that the race has begun, which is what makes the server
    // charge the fee.
    Host().RaiseStart(match.MatchId);
    ASSERT_TRUE(RunUntil([&] { return peer.Charges().size() == 1; }));
    const auto charge = peer.Charges()[0];
    EXPECT_EQ(charge.tourid(), request.tourid());
    ASSERT_EQ(charge.players_size(), 2);
    // The charge lists the players in seat order and not in request order, so the bot with the
    // weaker deck comes first.
    EXPECT_TRUE(charge.players(0).isbot());
    EXPECT_FALSE(charge.players(1).isbot());
    EXPECT_EQ(charge.players(0).publicid(), "22222222-2222-4222-8222-222222222222");

    // Lap times are given by seat: two laps for seat 0 and none for seat 1. The result sent to the
    // metagame has to keep that order and still list the player without a lap.
    Host().RaiseEnd(match.MatchId, {{31.5f, 30.25f}, {}});
    ASSERT_TRUE(RunUntil([&] { return peer.Ends().size() == 1; }));
    const auto end = peer.Ends()[0];
    EXPECT_EQ(end.matchid(), matchId);
    EXPECT_EQ(end.tourid(), request.tourid());
    EXPECT_EQ(end.trackid(), "");
    ASSERT_EQ(end.players_size(), 2);
    EXPECT_EQ(end.players(0).laptimes_size(), 2);
    EXPECT_EQ(end.players(1).laptimes_size(), 0);
    EXPECT_TRUE(RunUntil([&] { return LastStatus(agent) == "ready"; }));

    // The outbound operations are this server's calls, not routes any node may use.
    for (const char* route : {"game.gameRemote.chargeMatchFee", "game.gameRemote.matchEnd", "game.gameRemote.requestMetagameHashes"}) {
        const auto answer = CallServer(peer, route, charge.SerializeAsString());
        EXPECT_FALSE(answer.ok) << route;
    }
    // Still the one charge from the race start, so none of the rejected calls was passed on to the
    // metagame.
    EXPECT_EQ(peer.Charges().size(), 1u);

    // The first match has ended and freed its slot, so this one is accepted and is running when
    // the drain begins.
    EXPECT_TRUE(CreateMatch(peer, Request("4e8b646d-27e6-413d-9015-de6d64c70f67")));
    startup->Drain();
    ASSERT_TRUE(RunUntil([&] { return LastStatus(agent) == "terminating"; }));
    EXPECT_FALSE(CreateMatch(peer, Request("3e8b646d-27e6-413d-9015-de6d64c70f67")));
    // The outcome is ignored on purpose: this only gives the server 200 ms of frames in which it
    // could quit too early, and the next line does the checking.
    RunUntil([&] { return startup->QuitRequested(); }, 200ms);
    EXPECT_FALSE(startup->QuitRequested()) << "a running match finishes first";
    Host().RaiseEnd(UniqueId::Parse("4e8b646d-27e6-413d-9015-de6d64c70f67"), {});
    ASSERT_TRUE(RunUntil([&] { return LastStatus(agent) == "terminated"; }));
    // The last race's final state is still on its way to its players: the server serves on a
    // while before it closes their connections.
    // The closing time starts when the report is made, a few frames before the agent here sees
    // it on a loaded machine: at least half of it is left, never more than all of it.
    int framesServed = 0;
    // The comma expression counts a frame and then yields false, so the counter rises once for
    // each check made before the server asks to quit.
    ASSERT_TRUE(RunUntil([&] { return startup->QuitRequested() || (++framesServed, false); }));
    EXPECT_GE(framesServed * 0.02, ServerStartup::ClosingSeconds / 2);
    // Frames are turned into game seconds at 0.02 s each, and one frame of slack covers a closing
    // time that ends between two frames.
    EXPECT_LE(framesServed * 0.02, ServerStartup::ClosingSeconds + 0.02);
    EXPECT_EQ(startup->ExitCode(), 0);
    startup.reset();
    EXPECT_EQ(peer.Ends().size(), 2u) << "the last result report goes out before the node stops";
}

TEST_F(ServerStartupTest, HostsARealRaceThatAPersonJoinsAndReportsItThroughEtcdRestart) {
    // Captures the log from here on, so that the line about the aborted match can be looked for at
    // the end.
    testing::LogCapture quiet;
    MatchHost* realHost = nullptr;
    startup = std::make_unique<ServerStartup>(settings, defines, "test", [&realHost](std::shared_ptr<const ConfigDatabase> database) {
        // A real MatchHost takes the place of the recording one, so races, seats and connections
        // are the server's own.
        auto made = std::make_unique<MatchHost>(std::move(database));
        realHost = made.get();
        return made;
    });
    ASSERT_TRUE(startup->Start());
    MetagamePeer peer(etcd.Endpoint(), nats.Endpoint());
    ASSERT_TRUE(RunUntil([&] { return startup->AcceptingMatches(); }));
    ASSERT_TRUE(RunUntil([&] { return peer.TimesDiscovered(startup->ServerId()) == 1; }));

    const std::string matchId = "8e8b646d-27e6-413d-9015-de6d64c70f67";
    ASSERT_TRUE(CreateMatch(peer, Request(matchId)));
    EXPECT_TRUE(CreateMatch(peer, Request(matchId))) << "a repeated call for the live match is no failure";
    // The repeated request must join the live match and not open a second one beside it.
    ASSERT_EQ(realHost->ActiveMatches().size(), 1u);

    const UniqueId person = UniqueId::Parse("11111111-1111-4111-8111-111111111111");
    // The client lives in the same process as the server, so the frames that RunUntil runs move
    // both of them.
    GameplayClient client(UniqueId::Parse(matchId), "127.0.0.1", settings.port,
                          std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>()));
    bool accepted = false;
    int joined = 0;
    bool countdown = false;
    RaceState::State lastState = RaceState::State::Ready;
    client.Connect(
        person, nullptr, [&accepted](const PrepareMatchMessage&) { accepted = true; }, nullptr);
    client.OnJoinedMatch([&joined](const JoinedMatchMessage&) { ++joined; });
    client.OnReceiveStartCountDown([&countdown](const CountdownMessage&) { countdown = true; });
    client.OnReceiveGameState([&lastState](const GameStateMessage& state) { lastState = state.RaceState->CurrentState(); });
    ASSERT_TRUE(RunUntil([&] { return accepted; }));
    // Sent only after the seat was accepted. The bot needs no message of its own, so this alone
    // starts the countdown.
    client.SendReadyForMatch();
    ASSERT_TRUE(RunUntil([&] { return countdown; }));
    EXPECT_EQ(joined, 2) << "the person and the bot that joined with it";
    ASSERT_TRUE(RunUntil([&] { return peer.Charges().size() == 1; }));
    EXPECT_EQ(peer.Charges()[0].players_size(), 2);
    // The race has to be under way before etcd is restarted, because the point is that losing the
    // record does not disturb it.
    ASSERT_TRUE(RunUntil([&] { return lastState == RaceState::State::Racing; }));

    // The discovery record is gone with etcd's data; the node registers again while the race
    // runs (in real time, so that it cannot end on its own meanwhile). A discovery begun after
    // the restart finds it only once it has; the peer may not hear of it again, as it may read
    // etcd only after the new record is in.
    ASSERT_TRUE(etcd.Restart(true)) << etcd.Log();
    // Atomic because discovery may call back on another thread. It is declared before the observer
    // and so outlives it.
    std::atomic<int> found{0};
    NLumora::EtcdDiscovery observer(
        NLumora::SDConfig{etcd.Endpoint(), "torvane/", R"(["game"])", 3, 0, 0, 0, 1, 2},
        NLumora::Server{"observer", "observer", "{}", "", 0},
        [&found, id = startup->ServerId()](NLumora::ServiceDiscoveryAction action, const NLumora::Server& server) {
            // Counts this server's record only; the peer's record may be announced here as well.
            if (action == NLumora::ServiceDiscoveryAction::ServerAdded && server.id == id) ++found;
        });
    std::string error;
    ASSERT_TRUE(observer.Start(error)) << error;
    // A pause of 20 ms for each 0.02 s frame keeps the race close to real time, and the longer
    // limit leaves room for the old registration to lapse and a new one to be made.
    ASSERT_TRUE(RunUntil([&] { return found == 1; }, 25s, 20ms));
    // Shows that the registration came back during the race and not after it had ended.
    EXPECT_EQ(lastState, RaceState::State::Racing);

    // The person leaves: the race is aborted and its result, the leaver included, reaches the metagame.
    client.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return peer.Ends().size() == 1; }, 20s));
    const auto end = peer.Ends()[0];
    EXPECT_EQ(end.matchid(), matchId);
    ASSERT_EQ(end.players_size(), 2);
    // The order of the players in the result is not what matters here, so the leaver is searched
    // for and not expected at a fixed place.
    std::vector<std::string> players;
    for (const auto& player : end.players()) players.push_back(player.playerid());
    EXPECT_NE(std::find(players.begin(), players.end(), person.ToString()), players.end());
    EXPECT_TRUE(quiet.Contains("Match " + matchId + " aborted")) << quiet.Everything();
    // An ended match has to leave the host's list, or its slot would stay taken.
    EXPECT_TRUE(realHost->ActiveMatches().empty());
    // The scheduler hears of the free slot from its own thread.
    EXPECT_TRUE(RunUntil([&] { return LastStatus(agent) == "ready"; })) << LastStatus(agent);
}

TEST_F(ServerStartupTest, FramesKeepRunningWhileAFeeChargeIsInFlight) {
    MakeStartup();
    ASSERT_TRUE(startup->Start());
    MetagamePeer peer(etcd.Endpoint(), nats.Endpoint());
    // Longer than the 500 ms a frame may take below, so a frame that waited for the answer would
    // be noticed, but shorter than the 3000 ms request timeout, so the charge itself can still
    // succeed.
    peer.feeDelay = 1500ms;
    ASSERT_TRUE(RunUntil([&] { return startup->AcceptingMatches(); }));
    ASSERT_TRUE(CreateMatch(peer, Request("8e8b646d-27e6-413d-9015-de6d64c70f67")));

    Host().RaiseStart(host.created[0].MatchId);
    // Counted from here because the host has already stepped while the server was starting.
    const int stepsBefore = host.fixedSteps;
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int frame = 0; frame < 50; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        startup->RunFrame(0.02);
        // The slowest frame is kept and not the average, since one blocked frame among fifty would
        // hardly show in an average.
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        std::this_thread::sleep_for(5ms);
    }
    // Each 0.02 s frame has to give exactly one fixed step, with none dropped and none caught up
    // later.
    EXPECT_EQ(host.fixedSteps - stepsBefore, 50);
    EXPECT_LT(longest, 500ms) << "a frame waited for the fee charge";
    EXPECT_EQ(peer.Charges().size(), 1u);
    testing::LogCapture log;
    // The condition stays false so that frames run for the full 1.5 s, long enough for the delayed
    // answer to come in. Had the call failed, the captured log would show it.
    RunUntil([] { return false; }, 1500ms);
    EXPECT_FALSE(log.Contains("Failed to RPC route")) << log.Everything();
}

TEST_F(ServerStartupTest, FailingStepsEndTheProcessWithoutTellingReady) {
    {
        // Declared before the server is made, so the server finds a metagame node that cannot
        // answer its hash request.
        MetagamePeer peerWithoutHashes(etcd.Endpoint(), nats.Endpoint(), false);
        MakeStartup();
        testing::LogCapture log;
        ASSERT_TRUE(startup->Start());
        // Start has succeeded here, and the failure only shows in later frames, unlike the second
        // half of this test, where Start itself fails.
        ASSERT_TRUE(RunUntil([&] { return startup->QuitRequested(); }));
        EXPECT_EQ(startup->ExitCode(), 1);
        EXPECT_FALSE(startup->AcceptingMatches());
        EXPECT_TRUE(log.HasLine(platform::engine::LogType::Error, "[Game] Metagame config request fail")) << log.Everything();
        // The server is taken down inside this scope, before the peer it talks to goes out of
        // scope.
        startup.reset();
        for (const auto& status : agent.Statuses()) EXPECT_NE(status, "ready");
    }

    // The port was free a moment ago, so no etcd answers there. With no retries Start gives up and
    // does not keep trying.
    defines.etcdAddr = "http://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort());
    defines.etcdMaxNumberOfRetries = 0;
    MakeStartup();
    EXPECT_FALSE(startup->Start());
    EXPECT_EQ(startup->ExitCode(), 1);
    EXPECT_TRUE(startup->QuitRequested());
}

TEST_F(ServerStartupTest, OverGrpcWhenTheSettingAsksForIt) {
    defines.useGRPC = true;
    defines.grpcHost = "127.0.0.1";
    // This is the port for calls between nodes and differs from settings.port, which the match
    // host listens on for players.
    defines.grpcPort = std::to_string(testing::FreeLoopbackPort());
    defines.grpcServerShutdownDeadlineMs = 500;
    MakeStartup();
    ASSERT_TRUE(startup->Start());
    // The peer gets no NATS address and a gRPC port of its own, so both nodes have to reach each
    // other over gRPC.
    MetagamePeer peer(etcd.Endpoint(), "", true, testing::FreeLoopbackPort());
    ASSERT_TRUE(RunUntil([&] { return startup->AcceptingMatches(); }));
    EXPECT_TRUE(CreateMatch(peer, Request("8e8b646d-27e6-413d-9015-de6d64c70f67")));
    // at() throws if the match was not created, since the check before it does not stop the test.
    Host().RaiseStart(host.created.at(0).MatchId);
    // The match request came in over gRPC, and this charge goes out the same way, so both
    // directions are covered.
    EXPECT_TRUE(RunUntil([&] { return peer.Charges().size() == 1; }));
}

TEST_F(ServerStartupTest, SchedulerTerminateBeforeAnyMatchQuits) {
    MakeStartup();
    ASSERT_TRUE(startup->Start());
    MetagamePeer peer(etcd.Endpoint(), nats.Endpoint());
    ASSERT_TRUE(RunUntil([&] { return startup->AcceptingMatches(); }));
    // The request to stop comes from the scheduler's side here and not from a call to Drain. With
    // no match to wait for, the server goes on to quit by itself.
    agent.RequestTerminate();
    ASSERT_TRUE(RunUntil([&] { return startup->QuitRequested(); }));
    EXPECT_EQ(startup->ExitCode(), 0);
    EXPECT_TRUE(agent.WaitForStatus("terminated"));
    EXPECT_EQ(agent.Statuses(), (std::vector<std::string>{"ready", "terminating", "terminated"}));
}

// Capacity for two matches: one runs when the scheduler asks the server to stop, and the free
// one is not handed out any more.
TEST_F(ServerStartupTest, SchedulerTerminateTakesNoNewMatch) {
    // Set before MakeStartup, which hands the settings to the server.
    settings.maxNumberOfMatches = 2;
    MakeStartup();
    ASSERT_TRUE(startup->Start());
    MetagamePeer peer(etcd.Endpoint(), nats.Endpoint());
    ASSERT_TRUE(RunUntil([&] { return startup->AcceptingMatches(); }));
    const std::string running = "4e8b646d-27e6-413d-9015-de6d64c70f67";
    ASSERT_TRUE(CreateMatch(peer, Request(running)));
    agent.RequestTerminate();
    // Waits until the server has acted on the request, since a match asked for before that could
    // still be accepted.
    ASSERT_TRUE(RunUntil([&] { return LastStatus(agent) == "terminating"; }));

    // One of the two slots is still free, so this refusal comes from the drain and not from a lack
    // of room.
    EXPECT_FALSE(CreateMatch(peer, Request("3e8b646d-27e6-413d-9015-de6d64c70f67")));
    EXPECT_EQ(host.created.size(), 1u);
    EXPECT_FALSE(startup->QuitRequested());
    // Ending the last match is what lets the drain finish.
    Host().RaiseEnd(UniqueId::Parse(running), {});
    ASSERT_TRUE(RunUntil([&] { return startup->QuitRequested(); }));
    EXPECT_TRUE(agent.WaitForStatus("terminated"));
    // The result of the match that outlived the stop request still has to reach the metagame.
    EXPECT_TRUE(RunUntil([&] { return peer.Ends().size() == 1; }));
}

}  // namespace
}  // namespace torvane
