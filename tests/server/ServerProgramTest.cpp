/*
 * Runs the built torvane-server as a child process and judges it from outside, by its exit code,
 * its log, the statuses a scheduler agent receives and what real gameplay clients experience.
 * ServerProcess owns the child, while Seat is a client living in the test process and moved along
 * by ClientFrame. The cluster tests start etcd, NATS, the agent and a metagame node before the
 * server, then wait for a log line before they act on it. Tests that let the server run end it
 * with SIGTERM and expect exit code 0.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/tours/TourData.h"
#include "net/GameplayClient.h"
#include "net/netlib/NetLibGameClient.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/lumora/cluster/LumoraCluster.h"
#include "platform/netlib/NetLibRuntime.h"
#include "protos/charge_match_fee.pb.h"
#include "protos/create_match.pb.h"
#include "protos/metagame_hash.pb.h"
#include "server/ServerDefines.h"
#include "server/local/ServerStartupLocal.h"
#include "support/EtcdProcess.h"
#include "support/FakeSchedulerAgent.h"
#include "support/NatsProcess.h"
#include "support/NetLoopback.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

// The torvane-server program beside this test program's build folder.
std::filesystem::path ServerProgram() {
    // The link resolves to this test's own executable. The two parent steps drop the file name and
    // then its folder, so build/tests/program leads to build/apps/torvane-server.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / "torvane-server";
}

// torvane-server as an operator runs it: a child process with its own environment, its output
// in a file.
class ServerProcess {
public:
    // All strings and pointer lists are built before fork, which leaves the child with nothing but
    // system calls to make before it becomes the server.
    ServerProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment)
        : _log(_folder.Path() / "server.log") {
        std::vector<std::string> words{ServerProgram().string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
        for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
        // These lists only point into words and variables, so they are filled once both vectors
        // are complete. A later push_back could move the strings and leave the pointers dangling.
        std::vector<char*> argv, envp;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        const int out = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child sends standard output and standard error to the same log. If execve fails,
        // _exit ends the child without running the exit handlers it inherited from the test
        // program, and Wait then returns 127.
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out);
    }
    // Kills the child outright, so a test that stops at a failed assertion leaves no server
    // behind, and waitpid then collects it so that no zombie remains. After a successful Wait the
    // pid is -1 and nothing is signalled, because the system may have given the old number to
    // another process.
    ~ServerProcess() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }

    // Reads the whole file again on each call because the child may still be writing to it. A log
    // that cannot be opened reads as empty text.
    std::string Log() const {
        std::ifstream in(_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    ::testing::AssertionResult WaitForLog(const std::string& text, std::chrono::milliseconds limit = 20s) const {
        // The search covers the log from its beginning, so text written before this call counts
        // too. Wait for a line that appears only at the moment of interest.
        return testing::WaitFor([&] { return Log().find(text) != std::string::npos; },
                                {.what = "\"" + text + "\" in the server's log", .limit = limit, .pause = 20ms});
    }
    // Use this only before Wait has collected the child. Afterwards _pid is -1, which kill takes
    // to mean every process the user may signal.
    void Signal(int signal) const { ::kill(_pid, signal); }
    // The exit code, or -1 when it does not exit in time.
    int Wait(std::chrono::milliseconds limit = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            // WNOHANG keeps the call from blocking, so the deadline is checked between polls 10 ms
            // apart.
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                // A death by signal is reported the way shells do it: SIGKILL, signal 9, gives
                // 137. A test that expects 0 therefore fails on a crash as well as on an error
                // exit.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        // The pid is kept after a timeout, so the destructor still kills the child.
        return -1;
    }

private:
    // Declared before _log, whose initializer asks this folder for its path; members are
    // initialized in declaration order.
    testing::TempFolder _folder;
    std::filesystem::path _log;
    // -1 means that there is no child to signal or collect.
    pid_t _pid = -1;
};

class ServerProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a build without the server
        // program reports skipped tests instead of failed ones.
        if (!std::filesystem::exists(ServerProgram())) GTEST_SKIP() << "torvane-server is not built at " << ServerProgram();
    }
};

// A wrong option and a wrong variable end the program alike, with exit code 2 and a message in its
// output. Expected texts that contain a line break also require the usage to follow directly after
// the message.
TEST_F(ServerProgramTest, SettingsThatDoNotParseEndItWithAMessage) {
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"-port", "abc"}, {}, "torvane-server: -port wants a whole number from 1 to 65535, not \"abc\"\nusage: torvane-server"},
        {{"--local", "--port", "25000"}, {}, "torvane-server: unknown option \"--port\"\nusage: torvane-server --local"},
        {{"--local", "-players", "9"}, {}, "-players wants a whole number from 1 to 8"},
        {{}, {{"RPC_REQ_TIMEOUT", "abc"}}, "RPC_REQ_TIMEOUT"},
        {{}, {{"NUMBER_OF_MATCHES", "x"}}, "NUMBER_OF_MATCHES"},
    };
    for (const auto& c : cases) {
        ServerProcess server(c.arguments, c.environment);
        // Waiting comes first so that the child has written all of its output before the log is
        // searched.
        EXPECT_EQ(server.Wait(), 2);
        EXPECT_NE(server.Log().find(c.message), std::string::npos) << server.Log();
    }
    // Asking for help or the version is no error, so both end with 0 where a wrong setting ends
    // with 2.
    ServerProcess help({"--help"}, {});
    EXPECT_EQ(help.Wait(), 0);
    for (const char* option : {"-port P", "-track ID", "-players N", "--local", "QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS"}) {
        EXPECT_NE(help.Log().find(option), std::string::npos) << option;
    }
    ServerProcess version({"--version"}, {});
    EXPECT_EQ(version.Wait(), 0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the program's name.
    EXPECT_EQ(version.Log().rfind("torvane-server ", 0), 0u) << version.Log();
}

// The metagame side's answer to a game server that asks for the configuration's hashes.
void AnswerHashes(NLumora::LumoraCluster& metagame) {
    // The handler captures nothing, so it depends on no object of the calling test. The hashes
    // come from ConfigDatabase itself, which means that a changed configuration file needs no new
    // expected value here.
    metagame.RegisterRoute("metagameRemote.metagameHashes", [](std::string, NLumora::LumoraCluster::Reply reply) {
        protos::MetagameHashResponse response;
        const auto hashes = nlohmann::json::parse(ConfigDatabase::ConfigHashesJson());
        for (const auto& [file, hash] : hashes.items()) {
            (*response.mutable_hashes())[file] = hash.get<std::string>();
        }
        reply(response.SerializeAsString(), "");
    });
}

TEST_F(ServerProgramTest, JoinsTheClusterAndDrainsOnSigterm) {
    testing::EtcdProcess etcd;
    testing::NatsProcess nats;
    testing::FakeSchedulerAgent agent;
    ASSERT_TRUE(etcd.Started() && nats.Started());
    const auto config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_TRUE(config && config->LoadLocal().IsCompletedSuccessfully());
    NLumora::LumoraCluster metagame;
    NLumora::NatsConfig natsConfig;
    natsConfig.endpoint = nats.Endpoint();
    metagame.Initialize(natsConfig, NLumora::SDConfig{etcd.Endpoint(), "torvane/", R"(["game"])", 3, 0, 0, 0, 1, 2},
                        NLumora::Server{"meta-1", "metagame", "{}", "localhost", 0}, NLumora::NativeLogLevel::Debug, nullptr, "");
    AnswerHashes(metagame);

    // The port is chosen here because the node's id is made of the machine name and this port, and
    // the log check below needs that id.
    const int port = testing::FreeLoopbackPort();
    // The addresses point the child at this test's own services, so it does not depend on
    // instances that happen to run on the machine.
    ServerProcess server({"-port", std::to_string(port)}, {{"QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS", etcd.Endpoint()},
                                                           {"QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT", nats.Endpoint()},
                                                           {"DORVIK_URL", agent.Url()},
                                                           {"ETCD_HEARTBEAT_TTL", "3"}});
    ASSERT_TRUE(server.WaitForLog("Accepting matches")) << server.Log();
    EXPECT_TRUE(agent.WaitForStatus("ready"));
    EXPECT_NE(server.Log().find("Cluster node " + MachineName() + ":" + std::to_string(port) + " joined"), std::string::npos)
        << server.Log();

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    // The whole list is compared, so a repeated, missing or misplaced status fails. With no match
    // running, the drain leads from terminating to terminated without outside help.
    EXPECT_EQ(agent.Statuses(), (std::vector<std::string>{"ready", "terminating", "terminated"})) << server.Log();
}

// A person's seat in a match of the program: the gameplay client on a real transport.
struct Seat {
    // Each seat has a transport of its own, so several seats in one process hold separate
    // connections to the server.
    Seat(const std::string& matchId, int port)
        : client(UniqueId::Parse(matchId), "127.0.0.1", port,
                 std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>())) {}

    // May be called again after a refusal, which is why both answers are cleared first; countdown
    // is left as it was. The callbacks capture this, so a seat must keep its address while its
    // client can still call back.
    void Join(const std::string& publicId) {
        accepted = refused = false;
        client.Connect(
            UniqueId::Parse(publicId), nullptr, [this](const PrepareMatchMessage&) { accepted = true; },
            [this](const ConnectionErrorMessage&) { refused = true; });
        client.OnReceiveStartCountDown([this](const CountdownMessage&) { countdown = true; });
    }

    GameplayClient client;
    bool accepted = false;
    bool refused = false;
    bool countdown = false;
};

// This process's frame for its gameplay clients.
void ClientFrame() {
    // Game time moves 0.02 s per frame while the thread sleeps 5 ms, so the clients' time runs at
    // most four times as fast as the clock. The server, in its own process, keeps its own pace.
    platform::netlib::NetLibRuntime::Pump();
    platform::engine::MainLoop::RunFrame(0.02);
    std::this_thread::sleep_for(5ms);
}

// The server starts itself again, once, with the C library's heap on huge pages, keeping the
// operator's other settings and an operator's own choice of that one; it then serves as asked.
TEST_F(ServerProgramTest, RestartsOnceWithItsHeapOnHugePagesUnlessTheOperatorChoseOtherwise) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string tunables;
    };
    // The cases are an unset variable, an unrelated setting that must survive with the new one
    // joined after a colon, and a choice of the same setting that must stay as it is.
    const std::vector<Case> cases{
        {{}, "glibc.malloc.hugetlb=1"},
        {{{"GLIBC_TUNABLES", "glibc.malloc.arena_max=2"}}, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {{{"GLIBC_TUNABLES", "glibc.malloc.hugetlb=0"}}, "glibc.malloc.hugetlb=0"},
    };
    for (const Case& c : cases) {
        const int port = testing::FreeLoopbackPort();
        ServerProcess server({"--local", "-port", std::to_string(port)}, c.environment);
        ASSERT_TRUE(server.WaitForLog("Listening on port " + std::to_string(port))) << server.Log();
        // The line break in the expected text requires the line to end there. If the program
        // restarted twice and added its setting twice, the longer line would not match.
        EXPECT_TRUE(server.WaitForLog("The C library's settings: " + c.tunables + "\n")) << server.Log();
        // The signal goes to the pid that fork returned, so the restart has to keep the process
        // id, as execve does.
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(), 0) << server.Log();
    }
}

TEST_F(ServerProgramTest, TheLocalServerOpensTheNextTestMatchOnceOneHasEnded) {
    // The gameplay clients run in this process, whose World is shared by its tests, so it is
    // cleared before and after.
    platform::engine::World::Reset();
    const int port = testing::FreeLoopbackPort();
    // With one player per match, a single client's ready message is enough to start the countdown.
    ServerProcess server({"--local", "-port", std::to_string(port), "-players", "1"}, {});
    ASSERT_TRUE(server.WaitForLog("Listening on port " + std::to_string(port))) << server.Log();

    Seat first(ServerStartupLocal::MatchId, port);
    first.Join(ServerStartupLocal::PersonId);
    // The seat has to be accepted before it reports ready, so the two steps are waited for one
    // after the other.
    ASSERT_TRUE(testing::WaitFor([&] { return first.accepted; }, {.frame = ClientFrame, .limit = 10s})) << server.Log();
    first.client.SendReadyForMatch();
    ASSERT_TRUE(testing::WaitFor([&] { return first.countdown; }, {.frame = ClientFrame, .limit = 10s})) << server.Log();
    // Counting down, the match takes no one again; its person leaves, it is aborted, and the
    // next one opens under the same id.
    first.client.Disconnect();
    Seat next(ServerStartupLocal::MatchId, port);
    // Counts the checks of the condition below, which joins on checks 0, 50, 100 and so on. With
    // ClientFrame sleeping 5 ms between checks, the tries are at least a quarter of a second
    // apart.
    int frames = 0;
    ASSERT_TRUE(testing::WaitFor(
        [&] {
            // Until the next match is open the seat is refused; then it is tried again a little later.
            if (frames++ % 50 == 0 && !next.accepted) next.Join(ServerStartupLocal::PersonId);
            return next.accepted;
        },
        {.frame = ClientFrame, .limit = 15s}))
        << server.Log();
    next.client.SendReadyForMatch();
    EXPECT_TRUE(testing::WaitFor([&] { return next.countdown; }, {.frame = ClientFrame, .limit = 10s})) << server.Log();
    next.client.Disconnect();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    platform::engine::World::Reset();
}

TEST_F(ServerProgramTest, HostsTwoMatchesAtOnceEachRacingItsOwnPerson) {
    platform::engine::World::Reset();
    testing::EtcdProcess etcd;
    testing::NatsProcess nats;
    testing::FakeSchedulerAgent agent;
    ASSERT_TRUE(etcd.Started() && nats.Started());
    const auto config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_TRUE(config && config->LoadLocal().IsCompletedSuccessfully());
    NLumora::LumoraCluster metagame;
    NLumora::NatsConfig natsConfig;
    natsConfig.endpoint = nats.Endpoint();
    // The routes are registered before the node joins, so the server cannot find this metagame
    // node without them.
    AnswerHashes(metagame);
    metagame.RegisterRoute("matchRemote.chargeTourMatchmakingFee", [](std::string, NLumora::LumoraCluster::Reply reply) {
        reply(protos::ChargeMatchFeeResponse().SerializeAsString(), "");
    });
    metagame.Initialize(natsConfig, NLumora::SDConfig{etcd.Endpoint(), "torvane/", R"(["game"])", 3, 0, 0, 0, 1, 2},
                        NLumora::Server{"meta-1", "metagame", "{}", "localhost", 0}, NLumora::NativeLogLevel::Debug, nullptr, "");

    const int port = testing::FreeLoopbackPort();
    ServerProcess server({"-port", std::to_string(port)}, {{"QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS", etcd.Endpoint()},
                                                           {"QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT", nats.Endpoint()},
                                                           {"DORVIK_URL", agent.Url()},
                                                           {"NUMBER_OF_MATCHES", "2"},
                                                           {"ETCD_HEARTBEAT_TTL", "3"}});
    ASSERT_TRUE(server.WaitForLog("Accepting matches")) << server.Log();
    // Built the same way as the id the server registers under; Rpc uses it to address that one
    // node.
    const std::string serverId = MachineName() + ":" + std::to_string(port);

    // Each match: one person and one bot on the first tour's first track.
    const auto& tour = *config->Tours().begin()->second;
    // Item ids are taken from the loaded configuration, so the request stays valid when the
    // configuration's contents change.
    const auto request = [&](const std::string& matchId, const std::string& person) {
        protos::CreateMatchRequest made;
        made.set_matchid(matchId);
        made.set_tourid(tour.GetUniqueId().ToString());
        made.set_trackid(tour.Config()->Tracks().front().TrackId().ToString());
        // The person comes first and the bot second. The bot gets a new id each time, so the two
        // matches share no player.
        for (const bool bot : {false, true}) {
            auto* player = made.add_playerprofiles();
            player->set_publicid(bot ? UniqueId::Generate().ToString() : person);
            player->set_name(bot ? "Bot" : "Player");
            player->set_isbot(bot);
            player->set_flagid(config->Flags().begin()->first.ToString());
            player->set_profileimageid(config->ProfileImages().begin()->first.ToString());
            player->set_difficultyfactor(1.0f);
            auto* deck = player->add_decks();
            // Pairs each slot of the deck with the first item of the matching category, since an
            // item of another category would not fit the slot.
            for (const auto& [car, id] : std::initializer_list<std::pair<protos::Car*, UniqueId>>{
                     {deck->mutable_car(), config->Cars().begin()->first},
                     {deck->mutable_engine(), config->CarEngines().begin()->first},
                     {deck->mutable_intake(), config->CarIntakes().begin()->first},
                     {deck->mutable_brakingsystem(), config->CarBrakingSystems().begin()->first},
                     {deck->mutable_gearbox(), config->CarGearboxes().begin()->first},
                     {deck->mutable_steeringsystem(), config->CarSteeringSystems().begin()->first},
                     {deck->mutable_suspension(), config->CarSuspensions().begin()->first}}) {
                car->set_itemid(id.ToString());
                (*car->mutable_metadata()->mutable_parts())["master"] = 1;
            }
        }
        return made;
    };
    const std::string matchIds[] = {"1e8b646d-27e6-413d-9015-de6d64c70f67", "2e8b646d-27e6-413d-9015-de6d64c70f67"};
    const std::string people[] = {"11111111-1111-4111-8111-111111111111", "22222222-2222-4222-8222-222222222222"};
    for (int i = 0; i < 2; ++i) {
        // This blocking call may run on the test's thread because the server runs its frames in
        // another process.
        const auto answer = metagame.Rpc(serverId, NLumora::Route::FromString("game.gameRemote.createMatch"),
                                         request(matchIds[i], people[i]).SerializeAsString());
        // A failed call, an unreadable answer and a refusal by the server are checked apart, so
        // that the failure shows which one happened.
        ASSERT_TRUE(answer.ok) << answer.error;
        protos::CreateMatchResponse created;
        ASSERT_TRUE(created.ParseFromString(answer.payload));
        ASSERT_TRUE(created.success()) << created.reason();
    }

    // Held by pointer because the callbacks keep the address of their seat, which growth of the
    // vector must not change.
    std::vector<std::unique_ptr<Seat>> seats;
    for (int i = 0; i < 2; ++i) {
        seats.push_back(std::make_unique<Seat>(matchIds[i], port));
        seats.back()->Join(people[i]);
    }
    ASSERT_TRUE(testing::WaitFor([&] { return seats[0]->accepted && seats[1]->accepted; }, {.frame = ClientFrame, .limit = 10s}))
        << server.Log();
    // Both seats are accepted before either reports ready, so the two matches are open side by
    // side and do not run one after the other.
    for (auto& seat : seats) seat->client.SendReadyForMatch();
    EXPECT_TRUE(testing::WaitFor([&] { return seats[0]->countdown && seats[1]->countdown; }, {.frame = ClientFrame, .limit = 10s}))
        << server.Log();
    EXPECT_TRUE(agent.WaitForStatus("occupied")) << "two matches fill a capacity of two";

    // Both people leave first, so no race keeps the draining server from exiting within the time
    // Wait allows.
    for (auto& seat : seats) seat->client.Disconnect();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    platform::engine::World::Reset();
}

}  // namespace
}  // namespace torvane
