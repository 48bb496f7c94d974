#include "cli/HeadlessLogin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/profile/AccessTokenKeychain.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/LogCapture.h"
#include "support/MetagameStandInRunner.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

using standin::RouteSwitch;
using Clock = std::chrono::steady_clock;

const std::string Authenticate = "metagame.playerHandler.authenticate";
// 50 gems for 1000 coins.
const std::string GemPack = "a3324f0c-349a-525e-bc66-d3bf0030b1d9";

// The search resumes one character after each match begins, so overlapping matches count: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// What one Run leaves behind. The seconds cover HeadlessLogin::Main alone, without the analytics
// flush, and the initial code of -1 differs from the 0 and 1 the tests expect.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
    double seconds = 0.0;
};

// One device: the user's folder, its preferences and its analytics file, all in a temporary folder.
class HeadlessLoginTest : public ::testing::Test {
public:
    void SetUp() override {
        platform::engine::ApplicationPaths::SetPersistentDataPath(folder.Path());
        platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
        bridge = std::make_shared<platform::android::DesktopAndroidBridge>(folder.Path());
        // Install hands back the bridge that was there before, which TearDown needs to restore it.
        previous = platform::android::AndroidBridge::Install(bridge);
    }
    void TearDown() override {
        platform::android::AndroidBridge::Install(previous);
        platform::engine::PreferenceStore::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath({});
    }

    Outcome Run(std::vector<std::string> arguments, std::optional<int> port = std::nullopt) {
        arguments.insert(arguments.begin(), "--headless");
        arguments.push_back("--metagame");
        arguments.push_back("127.0.0.1:" + std::to_string(port ? *port : server->Port()));
        std::ostringstream out;
        std::ostringstream err;
        const auto start = Clock::now();
        Outcome outcome;
        outcome.code = HeadlessLogin::Main(arguments, out, err);
        outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        outcome.out = out.str();
        outcome.err = err.str();
        // The tests read the analytics file by its path, so this run's events are flushed before
        // they look.
        bridge->Flush();
        return outcome;
    }

    // The analytics file's events from line `from` on.
    std::vector<nlohmann::json> Events(std::size_t from = 0) const {
        std::vector<nlohmann::json> events;
        std::ifstream file(bridge->AnalyticsFile());
        // Lines count from 0, so the size of Events() taken before a run is the index of that
        // run's first event. Every line must hold one JSON value, as parse throws on anything
        // else, a blank line included.
        std::size_t line = 0;
        for (std::string text; std::getline(file, text); ++line) {
            if (line >= from) events.push_back(nlohmann::json::parse(text));
        }
        return events;
    }
    // Keeps the order of the events but leaves out AppUpdate, so the expected lists need not
    // mention it. Events still counts it, which is why offsets are taken from Events and not from
    // this list.
    static std::vector<std::string> Ids(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> ids;
        for (const auto& event : events) {
            if (event["event"] != "AppUpdate") ids.push_back(event["event"]);
        }
        return ids;
    }
    // Opens a new keychain on the folder each time, so the answer is what the latest run left
    // there; empty when no token is kept.
    std::string KeptToken() const {
        const auto token = AccessTokenKeychain(folder.Path()).GetKeychain();
        return token ? token->ToString() : std::string();
    }

    // Declared first and so destroyed last, after the server and this fixture's hold on the bridge
    // are gone.
    testing::TempFolder folder;
    std::shared_ptr<platform::android::DesktopAndroidBridge> bridge;
    std::shared_ptr<platform::android::IAndroidBridge> previous;
    // With the cheat routes, to fund a purchase.
    std::unique_ptr<testing::MetagameStandInRunner> server = std::make_unique<testing::MetagameStandInRunner>([] {
        standin::StandInSettings settings;
        settings.cheats = true;
        return settings;
    }());
};

TEST_F(HeadlessLoginTest, SignsUpOnceThenSignsBackInWithTheKeptTokenAndNeverShowsIt) {
    // Capturing starts before the first run, so the search for the token at the end covers the log
    // of both logins.
    testing::LogCapture log;
    const Outcome first = Run({"--login", "--name", "Ada"});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("with a new account"), std::string::npos) << first.out;
    const std::string token = KeptToken();
    ASSERT_FALSE(token.empty()) << "the first login keeps the server's token";
    const auto player = server->StandIn().Player(token);
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->name, "Ada");
    // The first run is expected to print the name "Player" although the server's record already
    // says Ada; the second login's output is the one that shows Ada.
    EXPECT_NE(first.out.find("Player \"Player\" (" + player->publicId + ")"), std::string::npos) << first.out;
    for (const char* summary : {"trophies 0", "coins ", "deck 1 (selected)", "chest slot 1: empty", "daily chest: "}) {
        EXPECT_NE(first.out.find(summary), std::string::npos) << summary << " in\n" << first.out;
    }
    const std::size_t firstEvents = Events().size();
    EXPECT_EQ(Ids(Events()), (std::vector<std::string>{"Start_Connection", "Client_FirstConnect", "Client_Connect", "Authenticate"}));

    const Outcome second = Run({"--login"});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out.find("new account"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("Player \"Ada\" (" + player->publicId + ")"), std::string::npos) << second.out;
    EXPECT_EQ(KeptToken(), token);
    EXPECT_EQ(server->StandIn().Player(token)->publicId, player->publicId) << "no second account";
    // The one-time event is the device's first connection only.
    EXPECT_EQ(Ids(Events(firstEvents)), (std::vector<std::string>{"Start_Connection", "Client_Connect", "Authenticate"}));

    for (const auto& text : {first.out, first.err, second.out, second.err, log.Everything()})
        EXPECT_EQ(text.find(token), std::string::npos);
    // Reads the raw file instead of going through Ids, so event parameters and AppUpdate lines are
    // searched for the token too.
    std::ifstream analytics(bridge->AnalyticsFile());
    const std::string events((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
    EXPECT_EQ(events.find(token), std::string::npos);
}

// Whatever goes wrong, the command ends within seconds with one error that says what happened.
TEST_F(HeadlessLoginTest, EndsEveryFailedLoginWithOneClearError) {
    // A login that works comes first, so the failures below meet a device that already has an
    // account.
    ASSERT_EQ(Run({"--login"}).code, 0);
    struct Case {
        const char* name;
        RouteSwitch authenticate;
        const char* says;
    };
    RouteSwitch refuse;
    refuse.action = RouteSwitch::Action::Fail;
    refuse.code = "401";
    refuse.message = "Unknown player";
    // Copied from refuse, so it keeps the Fail action; only the code and message differ. The 403
    // is what turns the error into a request for a newer client.
    RouteSwitch update = refuse;
    update.code = "403";
    update.message = "No available servers";
    RouteSwitch kick;
    kick.action = RouteSwitch::Action::Kick;
    RouteSwitch vanish;
    vanish.action = RouteSwitch::Action::Drop;
    const Case cases[] = {
        {"login refused", refuse, "refused the login: 401 Unknown player"},
        {"newer client wanted", update, "asks for a newer client"},
        {"kicked while logging in", kick, "dropped the player the login"},
        {"server vanishing mid-login", vanish, "ended the login"},
    };
    const std::string address = "127.0.0.1:" + std::to_string(server->Port());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        server->StandIn().ClearSwitches();
        server->StandIn().SetRouteSwitch(Authenticate, testCase.authenticate);
        const Outcome outcome = Run({"--login"});
        EXPECT_EQ(outcome.code, 1);
        EXPECT_LT(outcome.seconds, 5.0);
        EXPECT_NE(outcome.err.find(testCase.says), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(address), std::string::npos) << outcome.err;
        // The prefix opens an error, so finding it once means the failure was reported once, not
        // again at each layer it passed through.
        EXPECT_EQ(Count(outcome.err, "torvane: "), 1) << outcome.err;
    }

    // The port is read while the server still exists, then passed to Run explicitly, since Run
    // could not ask a server that is gone.
    const int port = server->Port();
    server.reset();
    const Outcome nobody = Run({"--login"}, port);
    EXPECT_EQ(nobody.code, 1);
    EXPECT_LT(nobody.seconds, 5.0);
    EXPECT_NE(nobody.err.find("no metagame server at 127.0.0.1:" + std::to_string(port)), std::string::npos) << nobody.err;
}

// A name the server does not take is reported as refused, never as done.
TEST_F(HeadlessLoginTest, ARefusedRenameEndsWithTheRefusalAndKeepsTheName) {
    ASSERT_EQ(Run({"--login", "--name", "Ada"}).code, 0);
    RouteSwitch kick;
    kick.action = RouteSwitch::Action::Kick;
    struct Case {
        const char* name;
        std::string newName;
        std::optional<RouteSwitch> changeName;
        const char* says;
    };
    const Case cases[] = {
        {"21 characters", std::string(21, 'x'), std::nullopt, "refused the name \"xxxxxxxxxxxxxxxxxxxxx\": 400 Invalid name"},
        {"a tab", "Ad\ta", std::nullopt, ": 400 Invalid name"},
        {"kicked on the change", "Grace", kick, "closed the connection before it took the name change"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        server->StandIn().ClearSwitches();
        if (testCase.changeName) server->StandIn().SetRouteSwitch("metagame.playerHandler.changeName", *testCase.changeName);
        const Outcome outcome = Run({"--login", "--name", testCase.newName});
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.out.find("Renamed"), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.err.find(testCase.says), std::string::npos) << outcome.err;
        // The kept token still finds the account, and its name is the one from the first login in
        // every case.
        EXPECT_EQ(server->StandIn().Player(KeptToken())->name, "Ada");
    }
}

// The profile from the first "Player" line on.
std::string ProfileBlock(const std::string& out, std::size_t from = 0) {
    // Takes everything from the match to the end of the output, or an empty string when there is
    // none. Starting at an offset skips a profile printed earlier in the same run.
    const auto at = out.find("Player \"", from);
    return at == std::string::npos ? std::string() : out.substr(at);
}

TEST_F(HeadlessLoginTest, PostsTheVersusResultAndAgreesWithTheServerAfterwards) {
    const Outcome raced = Run({"--login", "--race", "versus", "--laps", "1", "--seed", "3"});
    ASSERT_EQ(raced.code, 0) << raced.err;
    // The position of this line separates the profile shown at login from the one shown after the
    // result was taken; only the later one is compared.
    const auto told = raced.out.find("The metagame server took the race's result.");
    ASSERT_NE(told, std::string::npos) << raced.out;
    const auto player = server->StandIn().Player(KeptToken());
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->rewardedTutorialRaces, 1);
    // What the client shows after the server's answer is what the server's own record gives.
    const std::string afterRace = ProfileBlock(raced.out, told);
    EXPECT_NE(afterRace.find("coins " + std::to_string(player->soft) + ", gems " + std::to_string(player->hard)), std::string::npos)
        << afterRace;
    EXPECT_NE(afterRace.find("trophies " + std::to_string(player->TotalTrophies())), std::string::npos) << afterRace;
    const Outcome again = Run({"--login"});
    ASSERT_EQ(again.code, 0) << again.err;
    // A fresh login has to print the same profile text to its last character. The checks on coins
    // and trophies above already proved afterRace is not empty, so two missing profiles cannot
    // pass as equal.
    EXPECT_EQ(ProfileBlock(again.out), afterRace);

    // Past that point of the tutorial the offline race pays nothing, on either side.
    const Outcome later = Run({"--login", "--race", "versus", "--laps", "1", "--seed", "4"});
    ASSERT_EQ(later.code, 0) << later.err;
    const auto notTold = later.out.find("the server was not told");
    ASSERT_NE(notTold, std::string::npos) << later.out;
    // The profile printed after the unpaid race must equal the one from before it, so neither
    // coins, gems nor trophies have moved.
    EXPECT_EQ(ProfileBlock(later.out, notTold), afterRace);
}

// Sends the stand-in's currency cheat for the player, over a client of its own.
void GiveCurrency(int port, const std::string& token) {
    platform::lumora::LumoraClientSettings settings;
    settings.tls = platform::lumora::LumoraClientSettings::Tls::Off;
    MetagameClient::LumoraMetagameClient client(settings);
    // Drives this client through its own Update instead of the main loop, for at most 5 seconds
    // per task. It is generic so that it takes whatever task type Connect and Request return.
    auto pump = [&](const auto& task) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!task.IsCompleted() && Clock::now() < deadline) client.Update();
        ASSERT_TRUE(task.IsCompleted());
    };
    const auto connected = client.Connect("127.0.0.1", port);
    pump(connected);
    // Signing in with the device's token makes the cheat apply to that same player. A null result
    // means the request succeeded; otherwise it holds the error.
    const auto login = client.Request(Authenticate, Json{{"PlayerID", token}});
    pump(login);
    ASSERT_EQ(login.Result(), nullptr);
    const auto cheat = client.Request("metagame.cheatsHandler.getCurrency", Json::object());
    pump(cheat);
    ASSERT_EQ(cheat.Result(), nullptr);
}

// Buys the same pack twice, first on a new account that cannot pay its 50 gems, then after the
// currency cheat.
TEST_F(HeadlessLoginTest, APurchaseLeavesItsCurrencyEventsAndTheServersBalances) {
    const Outcome poor = Run({"--login", "--buy", GemPack});
    EXPECT_EQ(poor.code, 1);
    EXPECT_NE(poor.err.find("the store refuses pack " + GemPack + ": NotEnoughCurrency"), std::string::npos) << poor.err;
    const std::string token = KeptToken();
    const auto before = server->StandIn().Player(token);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(Ids(Events()), (std::vector<std::string>{"Start_Connection", "Client_FirstConnect", "Client_Connect", "Authenticate"}))
        << "a refused purchase sends nothing";

    GiveCurrency(server->Port(), token);
    // Taken after the cheat, so the events compared below are those of the purchase run alone.
    const std::size_t from = Events().size();
    const Outcome bought = Run({"--login", "--buy", GemPack});
    ASSERT_EQ(bought.code, 0) << bought.err;
    const auto after = server->StandIn().Player(token);
    // The cheat adds 1000 gems and 10000 coins, and the pack then takes 50 gems and gives 1000
    // coins: 950 more gems and 11000 more coins than before.
    EXPECT_EQ(after->hard, before->hard + 1000 - 50);
    EXPECT_EQ(after->soft, before->soft + 10000 + 1000);
    EXPECT_NE(bought.out.find("coins " + std::to_string(after->soft) + ", gems " + std::to_string(after->hard)), std::string::npos)
        << bought.out;

    const auto events = Events(from);
    ASSERT_EQ(Ids(events),
              (std::vector<std::string>{"Start_Connection", "Client_Connect", "Authenticate", "HardCurrencyVar", "SoftCurrencyVar"}));
    // The payment is recorded before the grant, so the last two events are the gems and then the
    // coins. The assertion on the list above guarantees both exist. Amounts are strings in the
    // file, hence the comparison with text.
    const auto& paid = events[events.size() - 2]["parameters"];
    EXPECT_EQ(paid["Delta"], "-50");
    EXPECT_EQ(paid["BalanceAfter"], std::to_string(after->hard));
    const auto& granted = events.back()["parameters"];
    EXPECT_EQ(granted["Delta"], "1000");
    EXPECT_EQ(granted["BalanceAfter"], std::to_string(after->soft));
}

TEST_F(HeadlessLoginTest, TheTestScreenSignsInWithItsTokenAndCallsOnAndOffTheQueue) {
    testing::LogCapture quiet;
    // Signs up first, so that the test screen can be given a token the server knows.
    ASSERT_EQ(Run({"--login"}).code, 0);
    const std::string token = KeptToken();
    ASSERT_FALSE(token.empty());
    // A null error marks a case that has to succeed; otherwise the text is looked for in the error
    // stream.
    struct Case {
        std::vector<std::string> calls;
        int code;
        std::vector<std::string> says;
        const char* error;
    };
    // The first case names no calls, yet expects output from the whole sequence. The other two ask
    // for request-queue after a connect that leaves no signed-in connection: one has a token the
    // server refuses with 401, the other connects offline.
    const Case cases[] = {
        {{"--token", token},
         0,
         {"connect: connected to 127.0.0.1:", "connect: authenticate: {\"response\":", "request-queue: {\"hash\":\"\"}",
          "request-queue-no-response: done", "request-off-queue: {\"hash\":\"\"}", "disconnect: done"},
         nullptr},
        {{"--token", "00000000-0000-4000-8000-000000000999", "connect", "request-queue"},
         1,
         {"connect: authenticate: error 401"},
         "did not sign in the test token"},
        {{"connect-offline", "request-queue"},
         1,
         {"connect-offline: authenticate: {\"response\":{\"player\":{\"name\":\"Offline Player\""},
         "needs a connection made by connect first"},
    };
    for (const auto& testCase : cases) {
        std::vector<std::string> arguments{"--metagame-test"};
        arguments.insert(arguments.end(), testCase.calls.begin(), testCase.calls.end());
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.code, testCase.code) << outcome.err << outcome.out;
        for (const auto& line : testCase.says) EXPECT_NE(outcome.out.find(line), std::string::npos) << line << " in\n" << outcome.out;
        if (testCase.error) {
            EXPECT_NE(outcome.err.find(testCase.error), std::string::npos) << outcome.err;
            // The colon matters: it matches the result line of request-queue itself, which must be
            // absent once an earlier step has failed.
            EXPECT_EQ(outcome.out.find("request-queue:"), std::string::npos) << "no call after the failed one\n" << outcome.out;
        }
    }
}

}  // namespace
}  // namespace torvane
