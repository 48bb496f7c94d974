/*
 * Runs the server on a loopback port and talks to it through the game's own network client, so
 * routes, error codes and the players file are tested together. Matches have no client call here
 * and are opened, charged and ended on the server object itself. A restart is a closed scope
 * followed by a new server on the same or an edited file, with the access token carried over to
 * find the player again. The last test starts the real program and kills it while requests are
 * under way.
 */
#include "metagame/standin/MetagameStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <source_location>
#include <sstream>

#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/responses/ProfileResponse.h"
#include "support/MetagameStandInRunner.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace torvane::standin {
namespace {

using MetagameClient::LumoraMetagameClient;

// A plain client that signs in and changes names, pumped by hand.
class Player {
public:
    // EXPECT instead of ASSERT, because a fatal assertion returns from its function without a
    // value and cannot be used in a constructor.
    explicit Player(int port) : _client(Plain()) { EXPECT_TRUE(Await(_client.Connect("127.0.0.1", port))); }

    // With UniqueId::Empty the server makes a new account; with an access token it returns the
    // account that token belongs to. An error is reported here, and the callers check the profile
    // before they use it.
    std::shared_ptr<ProfileResponse> SignIn(const std::string& token) {
        auto [error, profile] = Await(_client.Request<ProfileResponse>("metagame.playerHandler.authenticate", Json{{"PlayerID", token}}));
        EXPECT_EQ(error, nullptr) << (error ? error->ToString() : "");
        return profile;
    }
    // The route sets name, flag and image together, so the present flag and image are sent along
    // to stay unchanged. A null result means success.
    MetagameClient::ErrorResponsePtr Rename(const std::string& name, const ProfileResponse& profile) {
        return Await(
            _client.Request("metagame.playerHandler.changeName", Json{{"Name", name},
                                                                      {"FlagID", profile.Profile->FlagId.ToString()},
                                                                      {"ProfileImageId", profile.Profile->ProfileImageId.ToString()}}));
    }
    // The error code of a call, or "" on success.
    std::string Call(const std::string& route, const Json& params) {
        const auto error = Await(_client.Request(route, params));
        return error ? error->Code : "";
    }
    // Whether the server acknowledged the call: no answer, or an error, is not.
    bool Acknowledged(const std::string& route, const Json& params) {
        auto task = _client.Request(route, params);
        // The result is read only after the task has completed; a wait that ran out counts as not
        // acknowledged. No expectation is set, since the kill test needs this to fail quietly.
        return PumpUntil([&] { return task.IsCompleted(); }) && task.Result() == nullptr;
    }
    ::testing::AssertionResult PumpUntil(const std::function<bool()>& done, std::source_location caller = std::source_location::current()) {
        // The client does its work in Update, so without the frame callback no answer would
        // arrive. The default argument for caller is evaluated at the place of the call, which
        // hands WaitFor the waiting line and not this one.
        return testing::WaitFor(
            done, {.frame = [this] { _client.Update(); }, .limit = std::chrono::seconds(5), .pause = std::chrono::microseconds(200)},
            caller);
    }
    LumoraMetagameClient& Client() { return _client; }

private:
    static platform::lumora::LumoraClientSettings Plain() {
        platform::lumora::LumoraClientSettings settings;
        // The test server is reached over loopback without encryption, so the client must not
        // attempt a TLS handshake.
        settings.tls = platform::lumora::LumoraClientSettings::Tls::Off;
        return settings;
    }
    template <typename T>
    T Await(Task<T> task) {
        // Keeps the client running until the task is done, at most five seconds. It has to be
        // EXPECT because the function returns a value.
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }

    LumoraMetagameClient _client;
};

// Only the file is set. The other settings keep their defaults, which leaves the cheat routes off.
StandInSettings KeptIn(const std::filesystem::path& file) {
    StandInSettings settings;
    settings.playersFile = file;
    return settings;
}

// Returns the text unchanged. A file that cannot be opened gives an empty string, which a JSON
// parse then rejects.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The length limit counts whole characters, not bytes or UTF-16 units, and control characters are
// refused in both the ASCII and the C1 range.
TEST(MetagameStandInTest, RefusesNamesWithControlCharactersOrOverTwentyCharacters) {
    testing::MetagameStandInRunner server;
    Player player(server.Port());
    const auto profile = player.SignIn(UniqueId::Empty.ToString());
    ASSERT_TRUE(profile && profile->Profile);
    // One code point, but two UTF-16 units and four UTF-8 bytes. With 19 letters after it the name
    // has 20 characters, 21 units and 23 bytes, so only a count of code points accepts it. The C1
    // character below takes two UTF-8 bytes, so looking for single bytes under 0x20 would miss it.
    const std::string flag = "\U0001F3C1";
    struct Case {
        const char* what;
        std::string name;
        bool kept;
    };
    const Case cases[] = {
        {"a tab", "bad\tname", false},
        {"a C1 line end", "bad\u0085name", false},
        {"21 characters", std::string(21, 'a'), false},
        {"20 characters, one outside the basic plane", flag + std::string(19, 'b'), true},
        {"accents and a flag", "Zo\u00EB " + flag, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = player.Rename(c.name, *profile);
        EXPECT_EQ(error == nullptr, c.kept) << (error ? error->ToString() : "");
        if (c.kept) {
            // Reads the name from the server's own record, to see that it was stored unaltered and
            // not only accepted.
            EXPECT_EQ(server.StandIn().Player(profile->Profile->AccessToken.ToString())->name, c.name);
        }
    }
}

TEST(MetagameStandInTest, KeepsItsPlayersAcrossARestartInAFileReplacedWhole) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "players.json";
    std::string token;
    {
        // At the end of this scope the client goes first and then the server, so the file is
        // complete before the test reads it and a second server opens it.
        testing::MetagameStandInRunner server(KeptIn(file));
        Player player(server.Port());
        const auto profile = player.SignIn(UniqueId::Empty.ToString());
        ASSERT_TRUE(profile && profile->Profile);
        token = profile->Profile->AccessToken.ToString();
        EXPECT_EQ(player.Rename("Ada", *profile), nullptr);
        // The refused name comes after the accepted one, so finding "Ada" later also shows that a
        // refusal leaves the stored name alone.
        EXPECT_NE(player.Rename(std::string("bad\nname"), *profile), nullptr);
    }
    // The new content goes to a neighbouring file that then takes the real file's place, so no
    // such neighbour may be left behind.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    const auto saved = nlohmann::json::parse(Read(file));
    ASSERT_EQ(saved["players"].size(), 1u);

    testing::MetagameStandInRunner again(KeptIn(file));
    Player player(again.Port());
    const auto profile = player.SignIn(token);
    ASSERT_TRUE(profile && profile->Profile);
    EXPECT_EQ(profile->Profile->Name, "Ada");
}

// Covers two kinds of damage: text that is not JSON, and valid JSON without the list of players.
// Treating either as an empty file would let the next save wipe out the accounts in it.
TEST(MetagameStandInTest, RefusesToStartOnAPlayersFileItCannotRead) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "players.json";
    for (const std::string& broken : {std::string("{not json"), std::string(R"({"people":[]})")}) {
        // The temporary stream truncates the old content and is closed at the end of the
        // statement, so the text is on disk before Start reads it.
        std::ofstream(file) << broken;
        // Built without the runner, so that the test can look at the result of Start and its error
        // text.
        MetagameStandIn standIn(testing::LoadBuiltInConfig(), KeptIn(file));
        std::string error;
        EXPECT_FALSE(standIn.Start(error));
        EXPECT_NE(error.find("players file"), std::string::npos) << error;
        EXPECT_EQ(Read(file), broken) << "a file it cannot read is never overwritten";
    }
}

// Loads a configuration of its own. Its track ids are valid on the server too, because both use
// the built-in one.
std::string AnyTrack() {
    const auto config = testing::LoadBuiltInConfig();
    return config->Tracks().begin()->first.ToString();
}

// First the server must refuse a time that a float cannot hold. Then a record already damaged in
// that way must cost only its own player the login, while the other player carries on.
TEST(MetagameStandInTest, ALapTimeOutOfRangeHarmsNobodyAndABrokenPlayerIsSetAside) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "players.json";
    const std::string track = AnyTrack();
    std::string broken, sound;
    {
        testing::MetagameStandInRunner server(KeptIn(file));
        Player first(server.Port()), second(server.Port());
        const auto a = first.SignIn(UniqueId::Empty.ToString());
        const auto b = second.SignIn(UniqueId::Empty.ToString());
        ASSERT_TRUE(a && a->Profile && b && b->Profile);
        broken = a->Profile->AccessToken.ToString();
        sound = b->Profile->AccessToken.ToString();
        const std::string car = a->Profile->Cars->front().itemId.ToString();
        EXPECT_EQ(first.Call("metagame.rankingHandler.postTime", Json{{"TrackId", track}, {"CarId", car}, {"Time", 1e39}}), "400");
        EXPECT_EQ(first.Call("metagame.rankingHandler.postTime", Json{{"TrackId", track}, {"CarId", car}, {"Time", 40.0}}), "");
        // Signing in again makes the client read the whole profile including the new best time, so
        // a value it could not parse would show here.
        EXPECT_TRUE(first.SignIn(broken)) << "the player's own login still reads";
    }
    // A record no release could read (as a time kept as infinity was written) breaks one player
    // only, in a players file imported by a new stand-in.
    auto saved = nlohmann::json::parse(Read(file));
    for (auto& player : saved["players"]) {
        // JSON has no infinity, and nlohmann::json writes a non-finite number as null. The edit
        // therefore leaves null where the reader expects a number.
        if (player["accessToken"] == broken) player["bestTimes"][track]["seconds"] = nullptr;
    }
    const auto imported = folder.Path() / "imported.json";
    std::ofstream(imported) << saved.dump();
    {
        testing::MetagameStandInRunner again(KeptIn(imported));
        Player player(again.Port());
        const auto profile = player.SignIn(sound);
        ASSERT_TRUE(profile && profile->Profile);
        // Uses Call and not SignIn, because SignIn reports an error as a test failure and here the
        // 401 is the expected answer.
        EXPECT_EQ(player.Call("metagame.playerHandler.authenticate", Json{{"PlayerID", broken}}), "401");
        // A change to the healthy player gives the server something to save, so the checks below
        // see whether the damaged record survives in a file written after loading.
        EXPECT_EQ(player.Rename("Bea", *profile), nullptr);
    }
    const auto kept = nlohmann::json::parse(Read(imported));
    ASSERT_EQ(kept["setAside"].size(), 1u) << "set aside, never thrown away";
    EXPECT_EQ(kept["setAside"][0]["accessToken"], broken);
    EXPECT_EQ(kept["players"].size(), 1u);
}

TEST(MetagameStandInTest, ALockedTourFindsNoMatch) {
    const auto config = testing::LoadBuiltInConfig();
    std::string locked;
    // Picks a tour that needs trophies. The new player signing in below has not raced, so the
    // request must end with 403 before any opponent is looked for.
    for (const auto& [id, tour] : config->Tours()) {
        if (tour->Config()->UnlockTrophies() > 0) locked = id.ToString();
    }
    ASSERT_FALSE(locked.empty());
    testing::MetagameStandInRunner server;
    Player player(server.Port());
    ASSERT_TRUE(player.SignIn(UniqueId::Empty.ToString()));
    EXPECT_EQ(player.Call("metagame.matchmakingHandler.findMatch", Json{{"Mode", "Versus"}, {"TourId", locked}, {"DeckSlot", 0}}), "403");
}

TEST(MetagameStandInTest, ServesCheatsOnlyWhenSwitchedOnAndNeverWrapsABalance) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "players.json";
    std::string token;
    {
        testing::MetagameStandInRunner server(KeptIn(file));
        Player player(server.Port());
        const auto profile = player.SignIn(UniqueId::Empty.ToString());
        ASSERT_TRUE(profile && profile->Profile);
        token = profile->Profile->AccessToken.ToString();
        // With cheats off the routes answer 404, as if they did not exist. The balances are
        // compared afterwards to show that the calls had no effect either.
        for (const char* route : {"metagame.cheatsHandler.getCurrency", "metagame.cheatsHandler.getItems"})
            EXPECT_EQ(player.Call(route, Json::object()), "404") << route;
        EXPECT_EQ(player.Call("metagame.cheatsHandler.simulateMatch", Json{{"Position", 1}, {"Tour", 0}}), "404");
        const auto after = player.SignIn(token);
        ASSERT_TRUE(after && after->Profile);
        EXPECT_EQ(after->Profile->SoftCurrency, profile->Profile->SoftCurrency);
        EXPECT_EQ(after->Profile->HardCurrency, profile->Profile->HardCurrency);
    }
    auto saved = nlohmann::json::parse(Read(file));
    // One below the largest 32-bit value, 2,147,483,646. A grant of more than 1 would wrap to a
    // negative balance if added plainly, so the expected result is the limit itself.
    saved["players"][0]["soft"] = INT32_MAX - 1;
    const auto imported = folder.Path() / "imported.json";
    std::ofstream(imported) << saved.dump();
    auto settings = KeptIn(imported);
    settings.cheats = true;
    testing::MetagameStandInRunner server(settings);
    Player player(server.Port());
    ASSERT_TRUE(player.SignIn(token));
    EXPECT_EQ(player.Call("metagame.cheatsHandler.getCurrency", Json::object()), "");
    const auto profile = player.SignIn(token);
    ASSERT_TRUE(profile && profile->Profile);
    EXPECT_EQ(profile->Profile->SoftCurrency, INT32_MAX);
}

TEST(MetagameStandInTest, ASecondSignInTakesThePlayerOver) {
    testing::MetagameStandInRunner server;
    Player first(server.Port());
    const auto profile = first.SignIn(UniqueId::Empty.ToString());
    ASSERT_TRUE(profile && profile->Profile);
    std::vector<std::string> kicks;
    // Subscribed before the second sign-in, so the kick cannot arrive unheard.
    first.Client().OnKicked.Subscribe([&](const std::string& error, const std::string&) { kicks.push_back(error); });

    Player second(server.Port());
    const auto same = second.SignIn(profile->Profile->AccessToken.ToString());
    ASSERT_TRUE(same && same->Profile);
    // The same public id shows that the token led to the existing account and not to a new one.
    EXPECT_EQ(same->Profile->PublicId, profile->Profile->PublicId);
    // The first client has to be pumped, as it hears of the kick only during its own Update. The
    // list is then compared as a whole, so a second kick received by that time would fail too.
    EXPECT_TRUE(first.PumpUntil([&] { return !kicks.empty(); }));
    EXPECT_EQ(kicks, std::vector<std::string>{"Kicked"});
}

// A connection may make two accounts and an address five. The first part exhausts one connection;
// the second uses a new connection each time, so only the address's limit is left to stop it.
TEST(MetagameStandInTest, LimitsNewAccountsPerConnectionAndPerAddress) {
    StandInSettings settings;
    settings.newAccountsPerConnection = 2;
    settings.newAccountsPerAddress = 5;
    // Five accounts get through within moments although this figure is 1, so it does not cap the
    // burst. Kept this low, it leaves the counts below unaffected in a short test.
    settings.newAccountsPerAddressPerMinute = 1;
    testing::MetagameStandInRunner server(settings);
    const Json fresh{{"PlayerID", UniqueId::Empty.ToString()}};
    Player flooding(server.Port());
    std::vector<std::string> answers;
    for (int i = 0; i < 4; ++i) answers.push_back(flooding.Call("metagame.playerHandler.authenticate", fresh));
    EXPECT_EQ(answers, (std::vector<std::string>{"", "", "429", "429"}));
    int made = 0;
    // Refused attempts do not use up the address's allowance. The first connection made 2 of its
    // 4, so 5 - 2 = 3 remain; had the refusals counted, only 1 would.
    for (int i = 0; i < 6; ++i) {
        Player player(server.Port());
        made += player.Call("metagame.playerHandler.authenticate", fresh).empty() ? 1 : 0;
    }
    EXPECT_EQ(made, 3) << "the address's five, two of them taken by the first connection";
}

// Tour 1 of the built-in configuration: entry fee 50, opened by 400 trophies.
constexpr const char* PaidTour = "a907a7eb-f6b0-5352-ac72-fd640ec3e839";
constexpr std::int32_t PaidTourFee = 50;

// Follows two matches on a tour with a fee. One is open during a restart and is ended normally;
// the other is never reported and runs into the time limit. Balances are compared at each stage to
// show that a fee is taken once and returned once.
TEST(MetagameStandInTest, AnOpenMatchOutlivesARestartAndOneNeverReportedGivesItsFeeBack) {
    testing::TempFolder folder;
    auto settings = KeptIn(folder.Path() / "players.json");
    settings.cheats = true;
    // Shared, so that every copy of the settings, including the restarted server's, reads the same
    // clock. Atomic, because the test moves it while the server is running.
    auto now = std::make_shared<std::atomic<std::int64_t>>(1'800'000'000'000);
    settings.nowMs = [now] { return now->load(); };
    std::string token, person;
    std::int32_t funded = 0;
    {
        testing::MetagameStandInRunner server(settings);
        Player player(server.Port());
        const auto profile = player.SignIn(UniqueId::Empty.ToString());
        ASSERT_TRUE(profile && profile->Profile);
        token = profile->Profile->AccessToken.ToString();
        person = profile->Profile->PublicId.ToString();
        ASSERT_EQ(player.Call("metagame.cheatsHandler.getCurrency", Json::object()), "");
        // The wins collect the trophies that open the paid tour; without them the fee request
        // below would be refused as locked.
        for (int race = 0; race < 14; ++race)
            ASSERT_EQ(player.Call("metagame.cheatsHandler.simulateMatch", Json{{"Position", 1}, {"Tour", 0}}), "");
        funded = server.StandIn().Player(token)->soft;
        // The match must be opened before its fee is charged, because a fee request is matched to
        // an open match that holds the same people.
        server.StandIn().OpenMatch("raced", PaidTour, {person});
        ASSERT_FALSE(server.StandIn().ChargeTourMatchmakingFee(PaidTour, {person}).error);
        EXPECT_TRUE(server.StandIn().ChargeTourMatchmakingFee(PaidTour, {person}).error) << "one fee for one match";
        // Opening the same match id again must not forget who has paid, or the next request would
        // take a second fee.
        server.StandIn().OpenMatch("raced", PaidTour, {person});
        EXPECT_TRUE(server.StandIn().ChargeTourMatchmakingFee(PaidTour, {person}).error) << "a match opened again keeps its fees";
    }
    {
        testing::MetagameStandInRunner again(settings);
        ASSERT_TRUE(again.StandIn().IsMatchOpen("raced")) << "the match outlives the restart";
        ASSERT_FALSE(again.StandIn().ProcessMatchEnded("raced", PaidTour, {{person, 1}}).error);
        const auto config = testing::LoadBuiltInConfig();
        const auto prize = config->Tours().At(UniqueId::Parse(PaidTour))->Config()->Prize();
        // One fee of 50 out and the prize in. The refused requests before the restart and the
        // restart itself must not show in this sum.
        EXPECT_EQ(again.StandIn().Player(token)->soft, funded - PaidTourFee + prize);

        const auto before = again.StandIn().Player(token)->soft;
        again.StandIn().OpenMatch("lost", PaidTour, {person});
        ASSERT_FALSE(again.StandIn().ChargeTourMatchmakingFee(PaidTour, {person}).error);
        EXPECT_EQ(again.StandIn().Player(token)->soft, before - PaidTourFee);
        *now += settings.matchLimitMs;
        // The clock has just jumped by the full match limit. The server notices this in its own
        // time, so the test polls for it, for at most five real seconds.
        EXPECT_TRUE(testing::WaitFor([&] { return !again.StandIn().IsMatchOpen("lost"); },
                                     {.limit = std::chrono::seconds(5), .pause = std::chrono::milliseconds(10)}))
            << "a match never reported is closed";
        // Equal to the balance before the fee: 50 were taken and 50 came back, with no prize
        // added.
        EXPECT_EQ(again.StandIn().Player(token)->soft, before) << "and its fee given back";
    }
}

TEST(MetagameStandInTest, TiesAFeeRequestToTheOneMatchThatHoldsAllItsPeople) {
    testing::MetagameStandInRunner server;
    std::vector<std::string> people;
    for (int i = 0; i < 3; ++i) {
        // Each client disconnects at the end of its round. Accounts and public ids remain, and
        // these are all the matches need.
        Player player(server.Port());
        const auto profile = player.SignIn(UniqueId::Empty.ToString());
        ASSERT_TRUE(profile && profile->Profile);
        people.push_back(profile->Profile->PublicId.ToString());
    }
    const auto config = testing::LoadBuiltInConfig();
    std::string firstTour;
    for (const auto& [id, tour] : config->Tours()) {
        if (tour->Config()->Tour() == 0) firstTour = id.ToString();
    }
    auto& standIn = server.StandIn();
    standIn.OpenMatch("one", firstTour, {people[0], people[1]});
    standIn.OpenMatch("two", firstTour, {people[2]});
    // The refused request must not mark anyone as paid, since the same people are charged
    // successfully in the next two calls.
    EXPECT_TRUE(standIn.ChargeTourMatchmakingFee(firstTour, {people[0], people[2]}).error) << "no one match holds both";
    EXPECT_FALSE(standIn.ChargeTourMatchmakingFee(firstTour, {people[0], people[1]}).error);
    EXPECT_FALSE(standIn.ChargeTourMatchmakingFee(firstTour, {people[2]}).error);
}

#ifdef TORVANE_METAGAME_PROGRAM
// Built only when the macro names a program to start. A killed process gets no chance to save on
// exit, so whatever a new start finds must have been written before the answer was sent.
TEST(MetagameStandInTest, NothingAcknowledgedIsLostWhenTheProgramIsKilled) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "players.json";
    const int port = testing::FreeLoopbackPort();
    // Both starts use the same arguments, so the second run opens the same players file on the
    // same port.
    const std::vector<std::string> arguments{"--port", std::to_string(port), "--players", file.string()};
    testing::ServiceProcess program;
    ASSERT_TRUE(program.Start(TORVANE_METAGAME_PROGRAM, arguments, port, folder.Path() / "metagame.log"));

    std::vector<std::string> accounts;
    for (int i = 0; i < 3; ++i) {
        Player player(port);
        const auto profile = player.SignIn(UniqueId::Empty.ToString());
        ASSERT_TRUE(profile && profile->Profile);
        accounts.push_back(profile->Profile->AccessToken.ToString());
    }
    Player player(port);
    const auto profile = player.SignIn(accounts.front());
    ASSERT_TRUE(profile && profile->Profile);
    const Json flags{{"FlagID", profile->Profile->FlagId.ToString()}, {"ProfileImageId", profile->Profile->ProfileImageId.ToString()}};
    // Renames stream in while the program is killed; the last acknowledged one must be kept
    // (the one after it may have been kept too, its answer lost).
    std::thread killer;
    // Stays at -1 until a rename is confirmed; afterwards it holds the number of the last
    // confirmed one.
    int acknowledged = -1;
    for (int i = 0; i < 10'000; ++i) {
        Json rename = flags;
        rename["Name"] = "Name" + std::to_string(i);
        if (!player.Acknowledged("metagame.playerHandler.changeName", rename)) break;
        acknowledged = i;
        // The kill runs on its own thread while this loop goes on sending, so it can land at any
        // point of a request. The first 21 renames are confirmed by then, which gives the later
        // check something to look for.
        if (i == 20) killer = std::thread([&] { program.Kill(); });
    }
    // If the loop ended early the thread was never started, and joining it would throw. The join
    // comes before the assertion, because leaving the test with a running std::thread would
    // terminate the whole process.
    if (killer.joinable()) killer.join();
    ASSERT_GE(acknowledged, 20);

    ASSERT_TRUE(program.Start(TORVANE_METAGAME_PROGRAM, arguments, port, folder.Path() / "metagame.log"));
    Player again(port);
    for (const auto& token : accounts) {
        const auto kept = again.SignIn(token);
        ASSERT_TRUE(kept && kept->Profile) << "account " << token << " was lost";
        // Only the first account was renamed; for the others it is enough that they can still sign
        // in.
        if (token != accounts.front()) continue;
        // If the last confirmed rename was 57, the name must be Name57 or Name58. An older one
        // would mean that a confirmed change was lost.
        EXPECT_TRUE(kept->Profile->Name == "Name" + std::to_string(acknowledged) ||
                    kept->Profile->Name == "Name" + std::to_string(acknowledged + 1))
            << kept->Profile->Name << " after " << acknowledged;
    }
}
#endif

}  // namespace
}  // namespace torvane::standin
