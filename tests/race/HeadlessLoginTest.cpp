#include "race/match/HeadlessLogin.h"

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

// Each search restarts one character after the last match, so overlapping matches count too: "aa"
// is found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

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
        previous = platform::android::AndroidBridge::Install(bridge);
    }
    // These settings are process-wide, so leaving them in place would carry this test's folder
    // into whichever test runs next.
    void TearDown() override {
        platform::android::AndroidBridge::Install(previous);
        platform::engine::PreferenceStore::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath({});
    }

    // The port argument is for runs after the server has been reset: without it the address comes
    // from server, which must then not be null. Flush comes before the return so that Events can
    // read this run's analytics straight away.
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
        bridge->Flush();
        return outcome;
    }

    // The analytics file's events from line `from` on.
    std::vector<nlohmann::json> Events(std::size_t from = 0) const {
        std::vector<nlohmann::json> events;
        std::ifstream file(bridge->AnalyticsFile());
        std::size_t line = 0;
        for (std::string text; std::getline(file, text); ++line) {
            // Each line is a JSON document of its own. parse throws on a line that isn't JSON,
            // which fails the test.
            if (line >= from) events.push_back(nlohmann::json::parse(text));
        }
        return events;
    }
    static std::vector<std::string> Ids(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> ids;
        for (const auto& event : events) {
            if (event["event"] != "AppUpdate") ids.push_back(event["event"]);
        }
        return ids;
    }
    // Opens a new keychain on the folder at each call, so the answer comes from what a run left
    // there; an empty string means no token was kept.
    std::string KeptToken() const {
        const auto token = AccessTokenKeychain(folder.Path()).GetKeychain();
        return token ? token->ToString() : std::string();
    }

    testing::TempFolder folder;
    std::shared_ptr<platform::android::DesktopAndroidBridge> bridge;
    std::shared_ptr<platform::android::IAndroidBridge> previous;
    // Held by pointer so that a test can destroy the server midway and go on with nobody listening
    // on its port.
    std::unique_ptr<testing::MetagameStandInRunner> server = std::make_unique<testing::MetagameStandInRunner>();
};

TEST_F(HeadlessLoginTest, SignsUpOnceThenSignsBackInWithTheKeptTokenAndNeverShowsIt) {
    testing::LogCapture log;
    const Outcome first = Run({"--login", "--name", "Ada"});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("with a new account"), std::string::npos) << first.out;
    const std::string token = KeptToken();
    ASSERT_FALSE(token.empty()) << "the first login keeps the server's token";
    const auto player = server->StandIn().Player(token);
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->name, "Ada");
    // The first summary still says "Player" although the server already has the name Ada; the
    // second run, given no --name, prints Ada.
    EXPECT_NE(first.out.find("Player \"Player\" (" + player->publicId + ")"), std::string::npos) << first.out;
    for (const char* summary : {"trophies 0", "coins ", "deck 1 (selected)", "chest slot 1: empty", "daily chest: "}) {
        EXPECT_NE(first.out.find(summary), std::string::npos) << summary << " in\n" << first.out;
    }
    // Counts every line, AppUpdate included, because Events skips by file line. The length of the
    // filtered Ids list could be too small and let first-run events into the second check.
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
    // Read as raw text rather than as parsed events, so the token would be found in any key or
    // value.
    std::ifstream analytics(bridge->AnalyticsFile());
    const std::string events((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
    EXPECT_EQ(events.find(token), std::string::npos);
}

// Whatever goes wrong, the command ends within seconds with one error that says what happened.
TEST_F(HeadlessLoginTest, EndsEveryFailedLoginWithOneClearError) {
    // This login succeeds and leaves a token behind, so the failures below hit a returning player,
    // not a sign-up.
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
    // Keeps the Fail action; only code and message differ. The 401 must be told as a refusal, the
    // 403 as a call for a newer client.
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
        // Drops the previous case's switch first, so that each case meets only its own.
        server->StandIn().ClearSwitches();
        server->StandIn().SetRouteSwitch(Authenticate, testCase.authenticate);
        const Outcome outcome = Run({"--login"});
        EXPECT_EQ(outcome.code, 1);
        EXPECT_LT(outcome.seconds, 5.0);
        EXPECT_NE(outcome.err.find(testCase.says), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(address), std::string::npos) << outcome.err;
        // Counting the prefix catches a failure that is reported twice, which a plain search for
        // the message would miss.
        EXPECT_EQ(Count(outcome.err, "torvane: "), 1) << outcome.err;
    }

    // The port has to be read before the reset, after which server is null; Run then gets it as an
    // argument.
    const int port = server->Port();
    server.reset();
    const Outcome nobody = Run({"--login"}, port);
    EXPECT_EQ(nobody.code, 1);
    EXPECT_LT(nobody.seconds, 5.0);
    EXPECT_NE(nobody.err.find("no metagame server at 127.0.0.1:" + std::to_string(port)), std::string::npos) << nobody.err;
}

}  // namespace
}  // namespace torvane
