#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "StandInCluster.h"
#include "cli/HeadlessLogin.h"
#include "cli/OnlineLogin.h"
#include "config/tours/TourData.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "metagame/profile/AccessTokenKeychain.h"
#include "metagame/standin/MetagameRules.h"
#include "metagame/standin/StandInPlayer.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "race/tutorial/TutorialComponents.h"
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
#include "support/TempFolder.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

// Tour 1 of the built-in configuration: entry fee 50, locked for a new account.
constexpr const char* PaidTour = "a907a7eb-f6b0-5352-ac72-fd640ec3e839";

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct Outcome {
    // The starting value is none of the exit codes checked here, so an outcome that was not filled
    // in cannot pass for a result.
    int code = -1;
    std::string out;
    std::string err;
};

// One device (its folder, preferences and keychain in a temporary folder) running the login
// command in this process against a stand-in on a loopback port.
class OnlineLoopTest : public ::testing::Test {
protected:
    // The paths, preferences and bridge are global to the process, so all of them are pointed at
    // this test's folder before any command runs. The bridge that was installed before is kept for
    // TearDown.
    void SetUp() override {
        platform::engine::ApplicationPaths::SetPersistentDataPath(folder.Path());
        platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
        bridge = std::make_shared<platform::android::DesktopAndroidBridge>(folder.Path());
        previous = platform::android::AndroidBridge::Install(bridge);
        platform::engine::World::Reset();
        MainThreadDispatcher::Attach();
        TrackComponents::Register();
        TutorialComponents::Register();
    }
    // Undoes the global settings while the folder still exists: it is a member and goes away only
    // after this method. GoogleTest calls TearDown even when SetUp has failed, so nothing here
    // relies on a completed setup.
    void TearDown() override {
        platform::engine::World::Reset();
        platform::android::AndroidBridge::Install(previous);
        platform::engine::PreferenceStore::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath({});
    }

    // Both streams and the exit code are returned without being judged, as some tests expect the
    // command to fail.
    Outcome Run(HeadlessLogin::Options options, int port) {
        std::ostringstream out;
        std::ostringstream err;
        Outcome outcome;
        outcome.code = HeadlessLogin::RunLogin(options, "127.0.0.1", port, out, err);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }
    // The options come from the real parser, so the tests use the same defaults as the command
    // line, with only the real-time setting turned off.
    static HeadlessLogin::Options Online() {
        std::string error;
        auto options = HeadlessLogin::Parse({"--headless", "--login", "--race", "online"}, error);
        EXPECT_TRUE(options) << error;
        options->realTime = false;
        return *options;
    }
    // Opens the keychain anew on each call and so reads what the command has stored. With no token
    // kept it returns an empty string.
    std::string KeptToken() const {
        const auto token = AccessTokenKeychain(folder.Path()).GetKeychain();
        return token ? token->ToString() : std::string();
    }

    // Declared first and therefore destroyed last, so the capture outlives the other members of
    // the fixture.
    testing::LogCapture quiet;
    testing::TempFolder folder;
    std::shared_ptr<platform::android::DesktopAndroidBridge> bridge;
    std::shared_ptr<platform::android::IAndroidBridge> previous;
    std::shared_ptr<ConfigDatabase> config = testing::LoadBuiltInConfig();
};

TEST_F(OnlineLoopTest, ASearchThatFindsNoMatchEndsWithOneClearLineNeverAHang) {
    struct Case {
        const char* name;
        int matchDelayMs;
        std::optional<std::string> tour;
        const char* says;
    };
    const Case cases[] = {
        {"the tour is locked", 0, PaidTour, "403 Tour locked"},
        {"no game server", 0, std::nullopt, "No game server (400)"},
        {"no push in time", 60000, std::nullopt, "within 0.5 s"},
    };
    for (const auto& c : cases) {
        standin::StandInSettings settings;
        settings.matchDelayMs = c.matchDelayMs;
        testing::MetagameStandInRunner standIn(settings, config);
        // A new account on each new stand-in.
        AccessTokenKeychain(folder.Path()).Clear();
        auto options = Online();
        options.tour = c.tour;
        options.searchSeconds = 0.5;
        const auto started = std::chrono::steady_clock::now();
        const Outcome outcome = Run(options, standIn.Port());
        // The exit code, the time limit and the count of error lines together make up the promise:
        // the command fails, does so within ten seconds, and says why exactly once.
        EXPECT_EQ(outcome.code, 1) << c.name << "\n" << outcome.out;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << c.name;
        EXPECT_EQ(Count(outcome.err, "torvane: "), 1) << c.name << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.name << "\n" << outcome.err;
        EXPECT_EQ(outcome.out.find("Final table"), std::string::npos) << c.name;
        // The account is looked up by the token the command left in the keychain, which also shows
        // that signing in had succeeded before the search failed.
        const auto player = standIn.StandIn().Player(KeptToken());
        ASSERT_TRUE(player) << c.name;
        // The rules are asked for a fresh account to learn the starting coins, so the expected
        // value follows the configuration instead of being written down here.
        EXPECT_EQ(player->soft, standin::MetagameRules(
                                    config, [] { return std::int64_t{0}; }, 1)
                                    .NewPlayer()
                                    .soft)
            << c.name << ": nothing is charged";
    }
}

TEST(OnlineLoopTours, TheSearchTakesTheFirstTourInOrderThePlayerCanPay) {
    const auto config = testing::LoadBuiltInConfig();
    std::shared_ptr<const TourData> first;
    std::shared_ptr<const TourData> dearer;
    for (const auto& [id, tour] : config->Tours()) {
        // Tours are picked by their number in the configuration, not by their position in the map,
        // which is ordered by id.
        if (tour->Config()->Tour() == 0) first = tour;
        if (tour->Config()->Tour() == 1) dearer = tour;
    }
    ASSERT_TRUE(first && dearer);
    // The checks below make sense only if the second tour really costs more.
    ASSERT_LT(first->Config()->EntryFee(), dearer->Config()->EntryFee());
    // One coin short of the cheapest fee leaves nothing to choose, and exactly the fee is enough.
    // Ten times the dearer fee still gives the first tour, so the order decides and not the
    // wealth.
    EXPECT_EQ(OnlineLogin::FirstPayableTour(*config, first->Config()->EntryFee() - 1), nullptr);
    EXPECT_EQ(OnlineLogin::FirstPayableTour(*config, first->Config()->EntryFee()), first);
    EXPECT_EQ(OnlineLogin::FirstPayableTour(*config, dearer->Config()->EntryFee() * 10), first);
}

TEST(OnlineLoopOptions, TheOnlineRaceTakesATourAndNoTrackServerOrLaps) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // A null error marks the command line that must be accepted. The others name a part of the
    // message expected, so its remaining wording can change freely.
    const Case cases[] = {
        {{"--race", "online", "--tour", PaidTour, "--json", "--seed", "3"}, nullptr},
        {{"--race", "online", "--tour", "first"}, "--tour wants a tour's id"},
        {{"--race", "versus", "--tour", PaidTour}, "--tour belongs to --race online"},
        {{"--race", "online", "--track", "Desert"}, "takes its track and laps from the server"},
        {{"--race", "online", "--server", "127.0.0.1:7000"}, "unknown option \"--server\""},
    };
    for (const auto& c : cases) {
        // The two options shared by all cases are put in front here, so the table shows only what
        // differs.
        std::vector<std::string> arguments{"--headless", "--login"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string error;
        const auto options = HeadlessLogin::Parse(arguments, error);
        if (c.error == nullptr) {
            // An ASSERT, because the lines after it read the parsed options.
            ASSERT_TRUE(options) << error;
            EXPECT_TRUE(options->online);
            EXPECT_EQ(options->tour, PaidTour);
            EXPECT_TRUE(options->race.json);
            EXPECT_EQ(options->race.seed, 3u);
            EXPECT_FALSE(options->race.server);
        } else {
            EXPECT_FALSE(options) << c.error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The whole loop: etcd and NATS, the stand-in joined to the cluster, the dedicated server with
// its match host in this process stepping on the client's frames.
class OnlineLoopClusterTest : public OnlineLoopTest {
protected:
    void SetUp() override {
        OnlineLoopTest::SetUp();
        // Nothing below can work without both services, so the setup stops here; TearDown then
        // meets pointers that were not set yet.
        ASSERT_TRUE(etcd.Started() && nats.Started());
        standin::StandInSettings settings;
        settings.matchDelayMs = 50;
        settings.playersFile = playersFile;
        // The players file is read from the settings given here, so a derived fixture has to write
        // it before this method runs.
        standIn = std::make_unique<testing::MetagameStandInRunner>(settings, config);
        standin::StandInClusterSettings clusterSettings;
        clusterSettings.etcd = etcd.Endpoint();
        clusterSettings.nats = nats.Endpoint();
        clusterSettings.serverId = "metagame-test";
        clusterSettings.gameHost = "127.0.0.1";
        clusterSettings.heartbeatTtlSec = 3;
        clusterSettings.syncIntervalSec = 1;
        clusterSettings.rpcTimeoutMs = 3000;
        clusterSettings.seed = trackSeed;
        cluster = std::make_unique<standin::StandInCluster>(standIn->StandIn(), config, clusterSettings);
        std::string error;
        ASSERT_TRUE(cluster->Start(error)) << error;

        StartupSettings startup;
        startup.port = testing::FreeLoopbackPort();
        startup.dorvikUrl = agent.Url();
        ServerDefines defines;
        defines.etcdAddr = etcd.Endpoint();
        defines.natsAddr = nats.Endpoint();
        defines.etcdHeartbeatTTLSec = 3;
        defines.etcdSyncServersIntervalSec = 1;
        // The match host is built through a callback because it needs the configuration that the
        // server has loaded itself.
        server = std::make_unique<ServerStartup>(startup, defines, "test", [](std::shared_ptr<const ConfigDatabase> loaded) {
            return std::make_unique<MatchHost>(std::move(loaded));
        });
        ASSERT_TRUE(server->Start());
        // Starting does not make the server ready. It gets there over several frames, so it is
        // stepped by 0.02 s at a time until it accepts matches or 20 s have passed.
        ASSERT_TRUE(testing::PumpUntil([this] { return server->AcceptingMatches(); }, [this] { server->RunFrame(0.02); }, 20s))
            << quiet.Everything();
        ASSERT_TRUE(testing::PumpUntil([this] { return cluster->GameServers().size() == 1; }, [this] { server->RunFrame(0.02); }, 10s));
    }
    void TearDown() override {
        if (server) server->Shutdown();
        server.reset();
        cluster.reset();
        standIn.reset();
        OnlineLoopTest::TearDown();
    }

    // Set before SetUp: the stand-in's players, and the seed of its track picks.
    std::filesystem::path playersFile;
    std::optional<std::uint32_t> trackSeed;
    // The services are declared before the objects that connect to them and so are destroyed after
    // them, even if TearDown did not release those.
    testing::EtcdProcess etcd;
    testing::NatsProcess nats;
    testing::FakeSchedulerAgent agent;
    std::unique_ptr<testing::MetagameStandInRunner> standIn;
    std::unique_ptr<standin::StandInCluster> cluster;
    std::unique_ptr<ServerStartup> server;
};

TEST_F(OnlineLoopClusterTest, TheRaceFoundThroughTheMetagameIsPaidAndRewardedAndTheClientShowsIt) {
    // Plain options ask for a login without a race. That creates the account and leaves its token
    // in the keychain, so the online run below signs in as the same player and the coins can be
    // compared before and after.
    HeadlessLogin::Options signUp;
    ASSERT_EQ(Run(signUp, standIn->Port()).code, 0);
    const auto before = standIn->StandIn().Player(KeptToken());
    ASSERT_TRUE(before);
    const auto tour = OnlineLogin::FirstPayableTour(*config, before->soft);
    ASSERT_TRUE(tour);
    const std::string tourId = tour->GetUniqueId().ToString();

    auto options = Online();
    // The client's frames drive the server. Without this hook the match would not advance while
    // the client waits for it in the same thread.
    options.eachFrame = [this] { server->RunFrame(0.02); };
    const Outcome outcome = Run(options, standIn->Port());
    ASSERT_EQ(outcome.code, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("Final table\n"), std::string::npos) << outcome.out;

    // The stand-in took the fee once and paid the result of one finishing place.
    const auto after = standIn->StandIn().Player(KeptToken());
    ASSERT_TRUE(after);
    auto paid = *before;
    paid.soft -= tour->Config()->EntryFee();
    // These rules run on the real clock because applying a race can depend on the time, unlike the
    // uses above that only need a new player.
    standin::MetagameRules rules(
        config,
        [] { return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count(); },
        1);
    const auto seats = config->GetGameData()->Config()->Modes().At(GameMode::Versus).MaxPlayers();
    std::optional<int> place;
    for (int position = 1; position <= seats && !place; ++position) {
        // A fresh copy for each place, otherwise the rewards of the places tried before would add
        // up.
        auto expected = paid;
        ASSERT_FALSE(rules.ApplyRace(expected, tourId, position).error);
        if (expected.soft == after->soft && expected.tourTrophies == after->tourTrophies) place = position;
    }
    ASSERT_TRUE(place) << "coins " << before->soft << " -> " << after->soft;
    ASSERT_TRUE(after->dailyChest);
    // An account without a daily chest before the race counts as having 0 points.
    EXPECT_GT(after->dailyChest->unlockPoints, before->dailyChest ? before->dailyChest->unlockPoints : 0);

    // The profile printed after the race is the stand-in's.
    const auto again = outcome.out.find("Logged in again");
    ASSERT_NE(again, std::string::npos) << outcome.out;
    const std::string shown = outcome.out.substr(again);
    EXPECT_NE(shown.find("trophies " + std::to_string(after->TotalTrophies()) + ","), std::string::npos) << shown;
    EXPECT_NE(shown.find("coins " + std::to_string(after->soft) + ","), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::to_string(after->dailyChest->unlockPoints) + " unlock points"), std::string::npos) << shown;
}

// A player well into the game: the street tour open, coins for many fees, chests received
// before. The device keeps the player's token, so the login signs in as them.
class OnlineLoopSeasonedTest : public OnlineLoopClusterTest {
protected:
    void SetUp() override {
        standin::MetagameRules rules(
            config, [] { return std::int64_t{0}; }, 1);
        // Starts from a regular new player, so the fields not set below keep values that the rules
        // consider valid.
        seasoned = rules.NewPlayer();
        seasoned.soft = 1000;
        seasoned.maxTrophies = 500;
        seasoned.tourTrophies[config->Tours().begin()->first.ToString()] = 500;
        seasoned.receivedChests = 5;
        playersFile = folder.Path() / "players.json";
        std::ofstream(playersFile) << nlohmann::json{{"players", nlohmann::json::array({standin::WritePlayer(seasoned)})}}.dump();
        // The token in the device's keychain has to be the one in the players file; otherwise the
        // command would sign in as somebody else.
        ASSERT_TRUE(AccessTokenKeychain(folder.Path()).SaveKeychain(UniqueId::Parse(seasoned.accessToken)));
        // The stand-in's first pick in the street tour is Canyon Run: 3 laps there, 2 in the first tour.
        trackSeed = 2;
        OnlineLoopClusterTest::SetUp();
    }

    standin::StandInPlayer seasoned;
};

// The lines of the text that start with the prefix, from `from` on.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& prefix, std::size_t from = 0) {
    std::vector<std::string> lines;
    // Cutting in the middle of a line makes the rest of that line count as a line of its own, so
    // callers pass a position where a line begins.
    std::istringstream in(text.substr(from));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

TEST_F(OnlineLoopSeasonedTest, TheRaceOfAPaidTourIsTheServersAndTheClientShowsWhatTheAccountGot) {
    auto options = Online();
    options.tour = PaidTour;
    options.eachFrame = [this] { server->RunFrame(0.02); };
    const Outcome outcome = Run(options, standIn->Port());
    ASSERT_EQ(outcome.code, 0) << outcome.err << outcome.out;
    // The account is looked up by the token written in the setup, so finding its figures changed
    // shows that the command played as this player.
    const auto after = standIn->StandIn().Player(seasoned.accessToken);
    ASSERT_TRUE(after);

    // The laps are the street tour's, as the server ran them: the player finishes.
    const auto& street = *config->Tours().At(UniqueId::Parse(PaidTour))->Config();
    // The lap count is taken from the tour's own entry for the track, since the same track can
    // have a different count in another tour.
    const auto canyon = std::find_if(street.Tracks().begin(), street.Tracks().end(), [](const auto& entry) {
        return entry.TrackId() == UniqueId::Parse("d62a1d56-d8b0-50fc-813a-f8c7d400478a");
    });
    ASSERT_NE(canyon, street.Tracks().end());
    const std::string laps = std::to_string(canyon->Laps());
    EXPECT_NE(outcome.out.find("Canyon Run: online, " + laps + " laps"), std::string::npos) << outcome.out;
    // The line of the last lap, for example "Lap 3/3  " with three laps, is printed only if the
    // player drove all of them.
    EXPECT_NE(outcome.out.find("Lap " + laps + "/" + laps + "  "), std::string::npos) << outcome.out;
    const auto table = outcome.out.find("Final table\n");
    ASSERT_NE(table, std::string::npos) << outcome.out;
    const auto players = LinesFrom(outcome.out, " ", table);
    // The spaces around the name keep it from matching inside a longer one.
    const auto row = std::find_if(players.begin(), players.end(),
                                  [this](const std::string& line) { return line.find("  " + seasoned.name + " ") != std::string::npos; });
    ASSERT_NE(row, players.end()) << outcome.out;
    EXPECT_EQ(row->find("did not finish"), std::string::npos) << *row;

    // Each lap line's time is the one the table shows for that lap.
    const auto lapLines = LinesFrom(outcome.out, "Lap ");
    // One line per lap, so a lap reported twice or left out is caught before the times are
    // compared.
    ASSERT_EQ(lapLines.size(), static_cast<std::size_t>(canyon->Laps())) << outcome.out;
    for (const std::string& line : lapLines) {
        // The time follows the first double space and is nine characters long, as in 00:46.250.
        // The same nine characters must appear in the player's row of the table.
        const std::string time = line.substr(line.find("  ") + 2, 9);
        EXPECT_NE(row->find("  " + time), std::string::npos) << line << " against " << *row;
    }

    // The race's rewards and profile lines are the account's, as the stand-in has it after the race.
    const std::string profileLine = LinesFrom(outcome.out, "Profile: ").at(0);
    EXPECT_NE(profileLine.find("soft currency " + std::to_string(seasoned.soft) + " -> " + std::to_string(after->soft) + ","),
              std::string::npos)
        << profileLine;
    EXPECT_NE(
        profileLine.find("trophies " + std::to_string(seasoned.TotalTrophies()) + " -> " + std::to_string(after->TotalTrophies()) + ","),
        std::string::npos)
        << profileLine;
    const std::string rewards = LinesFrom(outcome.out, "Rewards: ").at(0);
    const std::string shownAgain = outcome.out.substr(outcome.out.find("Logged in again"));
    const std::string slotLabel = "  chest slot 1: ";
    const auto slot = LinesFrom(shownAgain, slotLabel).at(0);
    // The chest's name is what stands between the label and ", tour". The label has 16 characters,
    // so with the comma at position 30 the name is 14 long. An empty slot is called "none" in the
    // rewards line, hence the translation.
    const std::string serverChest =
        slot == slotLabel + "empty" ? "none" : slot.substr(slotLabel.size(), slot.find(", tour") - slotLabel.size());
    EXPECT_NE(rewards.find("chest " + serverChest + ","), std::string::npos) << rewards << "\n" << slot;
}

}  // namespace
}  // namespace torvane
