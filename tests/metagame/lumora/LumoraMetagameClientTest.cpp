#include "metagame/lumora/LumoraMetagameClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>

#include "metagame/responses/MatchResponse.h"
#include "metagame/responses/ProfileResponse.h"
#include "platform/lumora/client/FrameServer.h"
#include "support/LogCapture.h"
#include "support/MetagameStandInRunner.h"
#include "support/WaitFor.h"

namespace torvane::MetagameClient {
namespace {

using standin::RouteSwitch;
using Clock = std::chrono::steady_clock;

const std::string Authenticate = "metagame.playerHandler.authenticate";
const std::string Equip = "metagame.playerHandler.equipItemOnDeck";
const std::string FindMatch = "metagame.matchmakingHandler.findMatch";
const std::string FreshLogin = R"({"PlayerID":"00000000-0000-0000-0000-000000000000"})";

// A record whose "Code" must be a number: the stand-in's text code cannot be read into it.
struct NumericCode {
    std::int32_t Code = 0;
};

}  // namespace
}  // namespace torvane::MetagameClient

// An explicit specialization has to be declared in a namespace that encloses the template and
// before its first implicit use. That is why both namespaces are closed here and opened again
// below, and why this stands ahead of the request for a NumericCode.
template <>
struct torvane::JsonMap<torvane::MetagameClient::NumericCode> {
    static constexpr auto Fields() { return std::tuple{Field("Code", &torvane::MetagameClient::NumericCode::Code)}; }
};

namespace torvane::MetagameClient {
namespace {

platform::lumora::LumoraClientSettings Plain() {
    platform::lumora::LumoraClientSettings settings;
    settings.tls = platform::lumora::LumoraClientSettings::Tls::Off;
    settings.connectTimeoutSeconds = 5;
    return settings;
}

// Beats 50 ms apart let a silent server be noticed well within the pump limit, and about two of
// them fit into one Settle. The price is that a test which blocks for long between updates can
// lose its connection.
standin::StandInSettings QuickHeartbeat() {
    standin::StandInSettings settings;
    settings.heartbeatSeconds = 0.05;
    settings.matchDelayMs = 20;
    return settings;
}

class LumoraMetagameClientTest : public ::testing::Test {
public:
    // Subscribing before the first Connect means no event can slip by. The lists keep the first
    // argument, the error code, and drop the text.
    void SetUp() override {
        client.OnConnected.Subscribe([this] { ++connected; });
        client.OnDisconnected.Subscribe([this](const std::string& error, const std::string&) { disconnected.push_back(error); });
        client.OnKicked.Subscribe([this](const std::string& error, const std::string&) { kicked.push_back(error); });
        client.OnFailedToConnect.Subscribe([this](const std::string& error, const std::string&) { failed.push_back(error); });
    }

    ::testing::AssertionResult PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5),
                                         std::source_location caller = std::source_location::current()) {
        // The default argument for the caller is evaluated where PumpUntil is called, so a
        // time-out can be reported at that place and not inside this helper.
        return testing::WaitFor(done, {.frame = [this] { client.Update(); }, .limit = limit, .pause = std::chrono::microseconds(200)},
                                caller);
    }
    template <typename T>
    T Await(Task<T> task) {
        // Fatal assertions need a function that returns void, so a time-out is recorded here as a
        // plain failure and the helper goes on to read the result.
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    // Proves that something does not happen. There is no condition to wait for, so it keeps
    // pumping for a fixed 100 ms, in which a second event or a stray answer would show up.
    void Settle() {
        const auto until = Clock::now() + std::chrono::milliseconds(100);
        while (Clock::now() < until) client.Update();
    }
    // The profile is returned even when the expectation on the error has failed, so callers assert
    // on the pointer before they follow it.
    std::shared_ptr<ProfileResponse> Login(const std::string& parameters = FreshLogin) {
        auto [error, profile] = Await(client.Request<ProfileResponse>(Authenticate, Json::parse(parameters)));
        EXPECT_EQ(error, nullptr) << (error ? error->ToString() : "");
        return profile;
    }

    // Members are destroyed in reverse order: with the server declared first, it outlives the
    // client that is connected to it.
    testing::MetagameStandInRunner server{QuickHeartbeat()};
    LumoraMetagameClient client{Plain()};
    int connected = 0;
    std::vector<std::string> disconnected, kicked, failed;
};

TEST_F(LumoraMetagameClientTest, SignsUpThenSignsBackInWithTheTokenAndNeverLogsIt) {
    // The capture starts before the connection is made, so both sign-ins are covered by the check
    // for the token at the end.
    testing::LogCapture log;
    ASSERT_TRUE(Await(client.Connect("127.0.0.1", server.Port())));
    EXPECT_EQ(connected, 1);
    const auto first = Login();
    ASSERT_TRUE(first && first->Profile);
    const std::string token = first->Profile->AccessToken.ToString();
    EXPECT_NE(first->Profile->AccessToken, UniqueId::Empty);
    ASSERT_TRUE(first->Profile->Decks && !first->Profile->Decks->empty());
    ASSERT_TRUE(first->Profile->Cars && first->Profile->ChestSlots && first->Profile->Metadata);

    // Sends the token back as the player id on the same connection. The same public id and the
    // same balance show that the server found the first profile again and did not sign up a new
    // player.
    const auto again = Login(Json{{"PlayerID", token}}.dump());
    ASSERT_TRUE(again && again->Profile);
    EXPECT_EQ(again->Profile->PublicId, first->Profile->PublicId);
    EXPECT_EQ(again->Profile->SoftCurrency, first->Profile->SoftCurrency);

    // A freshly generated id belongs to no player, so the server must refuse it with 401 and not
    // create a profile under it.
    auto [error, none] = Await(client.Request<ProfileResponse>(Authenticate, Json{{"PlayerID", UniqueId::Generate().ToString()}}));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Code, "401");
    ASSERT_TRUE(error->Data.has_value());
    EXPECT_TRUE(error->Data->is_object() && error->Data->empty()) << "an error without metadata carries an empty object";
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(log.Contains(token));
}

// Whatever the server does to a request, the caller's task completes once, with what happened.
TEST_F(LumoraMetagameClientTest, CompletesEveryRequestWhateverTheServerDoes) {
    // The time-out of one second lies between the two delays used below: an answer after 200 ms
    // still counts, one after 1500 ms ends as 504.
    client.RequestTimeout = 1;
    ASSERT_TRUE(Await(client.Connect("127.0.0.1", server.Port())));
    const auto profile = Login();
    ASSERT_TRUE(profile && profile->Profile);
    // Equips the car that deck 0 already holds, so the request is valid and can be repeated in
    // each case with the same outcome.
    const Json equip{{"DeckSlot", 0}, {"ItemID", (*profile->Profile->Decks)[0].Car->Id.ToString()}};

    struct Case {
        const char* name;
        RouteSwitch change;
        const char* code;
    };
    RouteSwitch failing;
    failing.action = RouteSwitch::Action::Fail;
    failing.code = "410";
    failing.message = "Gone";
    RouteSwitch late;
    late.delayMs = 1500;
    RouteSwitch silent;
    silent.action = RouteSwitch::Action::Ignore;
    RouteSwitch slowButInTime;
    slowButInTime.delayMs = 200;
    // A null code stands for success. The late answer comes due about 500 ms after its own request
    // has timed out, while the never answered request is waiting, and that one must still end with
    // its own 504 and not take the stray answer.
    const Case cases[] = {
        {"answered", RouteSwitch{}, nullptr}, {"answered late but in time", slowButInTime, nullptr},
        {"failed", failing, "410"},           {"answered after the time-out", late, "504"},
        {"never answered", silent, "504"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        server.StandIn().ClearSwitches();
        server.StandIn().SetRouteSwitch(Equip, testCase.change);
        const auto error = Await(client.Request(Equip, equip));
        if (testCase.code == nullptr) {
            // The message is evaluated only when the assertion fails, and then the error is not
            // null, so following the pointer is sound.
            EXPECT_EQ(error, nullptr) << error->ToString();
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->Code, testCase.code);
        }
    }
    server.StandIn().ClearSwitches();
    Settle();
    EXPECT_TRUE(client.IsConnected()) << "a late answer to a timed-out request is dropped, not fatal";

    // A typed request answered without text, or with text that is not its record, still ends.
    auto [noText, nothing] = Await(client.Request<ProfileResponse>(Equip, equip));
    ASSERT_NE(noText, nullptr);
    // The two codes keep the cases apart: 000 for an answer that carries no text, 001 for text
    // that could not be read into the asked record.
    EXPECT_EQ(noText->Code, "000");
    EXPECT_EQ(noText->Msg, "");
    // The same login succeeds in the helper above as a ProfileResponse. Only the record asked for
    // differs, so the failure comes from reading the text and not from the server.
    auto [unreadable, wrong] = Await(client.Request<NumericCode>(Authenticate, Json::parse(FreshLogin)));
    ASSERT_NE(unreadable, nullptr);
    EXPECT_EQ(unreadable->Code, "001");
    EXPECT_EQ(Await(client.Request(Authenticate, Json::parse(FreshLogin))), nullptr) << "an untyped request drops the text";
}

// A connection lost mid-request ends the request and reaches the owner exactly once.
TEST_F(LumoraMetagameClientTest, TellsOfEveryLostConnectionOnce) {
    // Each case brings its own way to lose the connection and says which of the two events must
    // report it; the other one has to stay silent.
    struct Case {
        const char* name;
        std::function<void(LumoraMetagameClientTest&)> act;
        bool kickedNotDropped;
    };
    const Case cases[] = {
        {"dropped mid-request",
         [](LumoraMetagameClientTest& test) {
             RouteSwitch drop;
             drop.action = RouteSwitch::Action::Drop;
             test.server.StandIn().SetRouteSwitch(Equip, drop);
         },
         false},
        {"kicked mid-request",
         [](LumoraMetagameClientTest& test) {
             RouteSwitch kick;
             kick.action = RouteSwitch::Action::Kick;
             test.server.StandIn().SetRouteSwitch(Equip, kick);
         },
         true},
        {"server hangs", [](LumoraMetagameClientTest& test) { test.server.StandIn().SetMuted(true); }, false},
        {"forced by the owner", [](LumoraMetagameClientTest& test) { test.client.ForceDisconnect(); }, false},
    };
    // One client goes through all the cases, so each round also proves that it can connect again
    // after the loss before it. Lists, switches and the muting are reset first; a server still
    // muted from the round before would not answer the new connection.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        disconnected.clear();
        kicked.clear();
        server.StandIn().ClearSwitches();
        server.StandIn().SetMuted(false);
        ASSERT_TRUE(Await(client.Connect("127.0.0.1", server.Port())));
        // The server's switch is set before the request leaves; the owner acts while it is out.
        const bool ownerActs = std::string(testCase.name) == "forced by the owner";
        if (!ownerActs) testCase.act(*this);
        auto pending = client.Request(Equip, Json{{"DeckSlot", 0}, {"ItemID", UniqueId::Empty.ToString()}});
        if (ownerActs) testCase.act(*this);
        // Waits for both signs of the loss, the ended request and one event, since either may come
        // first. The Settle after it gives a duplicate event time to arrive before the counts are
        // compared.
        ASSERT_TRUE(PumpUntil([&] { return pending.IsCompleted() && disconnected.size() + kicked.size() == 1; }));
        Settle();
        ASSERT_NE(pending.Result(), nullptr);
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(kicked.size(), testCase.kickedNotDropped ? 1u : 0u);
        EXPECT_EQ(disconnected.size(), testCase.kickedNotDropped ? 0u : 1u);
    }
}

// The owner replaces a lost transport from inside its own event, as a reconnection does.
TEST_F(LumoraMetagameClientTest, MayBeDestroyedByItsOwnDisconnectedEvent) {
    auto owned = std::make_unique<LumoraMetagameClient>(Plain());
    int lost = 0;
    // The reset runs while the client is still inside its own Update, and takes the event and its
    // subscribers along. After raising the event the client must therefore not touch its members.
    // The count goes up first because this lambda may be gone once the reset returns.
    owned->OnDisconnected.Subscribe([&](const std::string&, const std::string&) {
        ++lost;
        owned.reset();
    });
    auto connected = owned->Connect("127.0.0.1", server.Port());
    // The owned client is pumped from within the condition, as PumpUntil itself updates the
    // fixture's client. The null check is needed because the pointer empties during one of these
    // calls.
    const auto pumpOwned = [&] {
        if (owned) owned->Update();
    };
    ASSERT_TRUE(PumpUntil([&] {
        pumpOwned();
        return connected.IsCompleted();
    }));
    auto pending = owned->Request(Equip, Json::object());
    server.StandIn().DropAll();
    ASSERT_TRUE(PumpUntil([&] {
        pumpOwned();
        return owned == nullptr;
    }));
    EXPECT_EQ(lost, 1);
    // The task outlives the client that made it: its result is read here after the client is gone,
    // and it must hold an error and not stay open.
    ASSERT_TRUE(pending.IsCompleted());
    EXPECT_NE(pending.Result(), nullptr);
}

TEST_F(LumoraMetagameClientTest, AnOrderlyDisconnectRaisesNothing) {
    ASSERT_TRUE(Await(client.Connect("127.0.0.1", server.Port())));
    // The request is still out when the owner disconnects. It must end with an error, yet neither
    // event may fire, since the owner asked for the end and needs no telling.
    auto pending = client.Request(Equip, Json::object());
    client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return pending.IsCompleted(); }));
    Settle();
    EXPECT_NE(pending.Result(), nullptr);
    EXPECT_TRUE(disconnected.empty());
    EXPECT_TRUE(kicked.empty());

    // No update runs between these two calls, so the connect is still under way when it is called
    // off. The task has to be complete on return from Disconnect, with false, without another
    // pump.
    auto connecting = client.Connect("127.0.0.1", server.Port());
    client.Disconnect();
    EXPECT_TRUE(connecting.IsCompleted()) << "a connect nobody will hear of ends at once";
    EXPECT_FALSE(connecting.Result());
}

TEST_F(LumoraMetagameClientTest, ReportsAConnectThatFails) {
    // Listening for a moment and then destroying the server yields a port number that was valid
    // just now and has nobody behind it.
    int closedPort = 0;
    {
        platform::lumora::FrameServer gone({});
        std::string error;
        ASSERT_TRUE(gone.Listen({}, error));
        closedPort = gone.Port();
    }
    // A failed connect is told twice, by the task's false and by one OnFailedToConnect. Settling
    // before the count would reveal a repeated event.
    EXPECT_FALSE(Await(client.Connect("127.0.0.1", closedPort)));
    Settle();
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(connected, 0);
}

TEST_F(LumoraMetagameClientTest, PushesTheSearchThenItsOutcome) {
    // Read before connecting: a slow read would miss the quick heartbeats and lose the connection.
    UniqueId tour;
    const auto config = testing::LoadBuiltInConfig();
    // Any tour will do for the search, so the loop takes the first and stops.
    for (const auto& [id, data] : config->Tours()) {
        tour = id;
        break;
    }
    ASSERT_TRUE(Await(client.Connect("127.0.0.1", server.Port())));
    const auto profile = Login();
    ASSERT_TRUE(profile && profile->Profile);
    std::vector<std::string> codes;
    client.Subscribe<MatchResponse>("metagame.matchFoundPush", [&](const MatchResponse& push) { codes.push_back(push.Code); });
    const auto accepted = Await(client.Request(FindMatch, Json{{"Mode", "Versus"}, {"TourId", tour.ToString()}, {"DeckSlot", 0}}));
    EXPECT_EQ(accepted, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes, (std::vector<std::string>{"300", "400"})) << "no game server is plugged into this stand-in";
}

// A push that is not its record is dropped with a log line, and so is one whose handler throws;
// the subscription lives on.
TEST(LumoraMetagameClientPushTest, DropsAMalformedPushAndKeepsListening) {
    // The lambda refers to the server it is being built into. That works because it runs only once
    // a session connects, long after the constructor has finished. The good push is sent last, so
    // its arrival shows that the malformed one and the throwing one were both survived.
    platform::lumora::FrameServer pusher({.connected =
                                              [&pusher](platform::lumora::FrameServer::SessionId session, const std::string&) {
                                                  pusher.Push(session, "test.push", "{not json");
                                                  pusher.Push(session, "test.push", R"({"Code":"boom"})");
                                                  pusher.Push(session, "test.push", R"({"Code":"300"})");
                                              },
                                          .request = {},
                                          .closed = {}});
    std::string error;
    ASSERT_TRUE(pusher.Listen({}, error));
    testing::LogCapture log;
    LumoraMetagameClient client{Plain()};
    std::vector<std::string> codes;
    client.Subscribe<MatchResponse>("test.push", [&](const MatchResponse& push) {
        // Throws before the code is stored, so the list ends up with 300 alone.
        if (push.Code == "boom") throw std::runtime_error("handler failed");
        codes.push_back(push.Code);
    });
    auto connected = client.Connect("127.0.0.1", pusher.Port());
    // Both ends live on this thread, so each frame has to poll the server and update the client;
    // leaving out either would stall the handshake.
    EXPECT_TRUE(testing::WaitFor([&] { return !codes.empty(); }, {.frame =
                                                                      [&] {
                                                                          pusher.Poll(1);
                                                                          client.Update();
                                                                      },
                                                                  .limit = std::chrono::seconds(5),
                                                                  .pause = {}}));
    EXPECT_EQ(codes, std::vector<std::string>{"300"});
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(log.Contains("Dropped a malformed push on test.push"));
    EXPECT_TRUE(log.Contains("handler failed"));
}

}  // namespace
}  // namespace torvane::MetagameClient
