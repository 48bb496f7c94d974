#include "metagame/standin/MetagameStandIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/responses/ProfileResponse.h"
#include "support/MetagameStandInRunner.h"
#include "support/TempFolder.h"

namespace torvane::standin {
namespace {

using MetagameClient::LumoraMetagameClient;
using Clock = std::chrono::steady_clock;

// A plain client that signs in and changes names, pumped by hand.
class Player {
public:
    explicit Player(int port) : _client(Plain()) { EXPECT_TRUE(Await(_client.Connect("127.0.0.1", port))); }

    std::shared_ptr<ProfileResponse> SignIn(const std::string& token) {
        auto [error, profile] = Await(_client.Request<ProfileResponse>("metagame.playerHandler.authenticate", Json{{"PlayerID", token}}));
        EXPECT_EQ(error, nullptr) << (error ? error->ToString() : "");
        return profile;
    }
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
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!done() && Clock::now() < deadline) {
            _client.Update();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    LumoraMetagameClient& Client() { return _client; }

private:
    static platform::lumora::LumoraClientSettings Plain() {
        platform::lumora::LumoraClientSettings settings;
        settings.tls = platform::lumora::LumoraClientSettings::Tls::Off;
        return settings;
    }
    template <typename T>
    T Await(Task<T> task) {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }

    LumoraMetagameClient _client;
};

StandInSettings KeptIn(const std::filesystem::path& file) {
    StandInSettings settings;
    settings.playersFile = file;
    return settings;
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MetagameStandInTest, KeepsItsPlayersAcrossARestartInAFileReplacedWhole) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "players.json";
    std::string token;
    {
        testing::MetagameStandInRunner server(KeptIn(file));
        Player player(server.Port());
        const auto profile = player.SignIn(UniqueId::Empty.ToString());
        ASSERT_TRUE(profile && profile->Profile);
        token = profile->Profile->AccessToken.ToString();
        EXPECT_EQ(player.Rename("Ada", *profile), nullptr);
        EXPECT_NE(player.Rename(std::string("bad\nname"), *profile), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    const auto saved = nlohmann::json::parse(Read(file));
    ASSERT_EQ(saved["players"].size(), 1u);

    testing::MetagameStandInRunner again(KeptIn(file));
    Player player(again.Port());
    const auto profile = player.SignIn(token);
    ASSERT_TRUE(profile && profile->Profile);
    EXPECT_EQ(profile->Profile->Name, "Ada");
}

TEST(MetagameStandInTest, RefusesToStartOnAPlayersFileItCannotRead) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "players.json";
    for (const std::string& broken : {std::string("{not json"), std::string(R"({"people":[]})")}) {
        std::ofstream(file) << broken;
        MetagameStandIn standIn(testing::LoadBuiltInConfig(), KeptIn(file));
        std::string error;
        EXPECT_FALSE(standIn.Start(error));
        EXPECT_NE(error.find("players file"), std::string::npos) << error;
        EXPECT_EQ(Read(file), broken) << "a file it cannot read is never overwritten";
    }
}

std::string AnyTrack() {
    const auto config = testing::LoadBuiltInConfig();
    return config->Tracks().begin()->first.ToString();
}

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
        EXPECT_TRUE(first.SignIn(broken)) << "the player's own login still reads";
    }
    // A record no release could read (as a time kept as infinity was written) breaks one player only.
    auto saved = nlohmann::json::parse(Read(file));
    for (auto& player : saved["players"]) {
        if (player["accessToken"] == broken) player["bestTimes"][track]["seconds"] = nullptr;
    }
    std::ofstream(file) << saved.dump();
    {
        testing::MetagameStandInRunner again(KeptIn(file));
        Player player(again.Port());
        const auto profile = player.SignIn(sound);
        ASSERT_TRUE(profile && profile->Profile);
        EXPECT_EQ(player.Call("metagame.playerHandler.authenticate", Json{{"PlayerID", broken}}), "401");
        EXPECT_EQ(player.Rename("Bea", *profile), nullptr);
    }
    const auto kept = nlohmann::json::parse(Read(file));
    ASSERT_EQ(kept["setAside"].size(), 1u) << "set aside, never thrown away";
    EXPECT_EQ(kept["setAside"][0]["accessToken"], broken);
    EXPECT_EQ(kept["players"].size(), 1u);
}

TEST(MetagameStandInTest, ALockedTourFindsNoMatch) {
    const auto config = testing::LoadBuiltInConfig();
    std::string locked;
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
        for (const char* route : {"metagame.cheatsHandler.getCurrency", "metagame.cheatsHandler.getItems"})
            EXPECT_EQ(player.Call(route, Json::object()), "404") << route;
        EXPECT_EQ(player.Call("metagame.cheatsHandler.simulateMatch", Json{{"Position", 1}, {"Tour", 0}}), "404");
        const auto after = player.SignIn(token);
        ASSERT_TRUE(after && after->Profile);
        EXPECT_EQ(after->Profile->SoftCurrency, profile->Profile->SoftCurrency);
        EXPECT_EQ(after->Profile->HardCurrency, profile->Profile->HardCurrency);
    }
    auto saved = nlohmann::json::parse(Read(file));
    saved["players"][0]["soft"] = INT32_MAX - 1;
    std::ofstream(file) << saved.dump();
    auto settings = KeptIn(file);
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
    first.Client().OnKicked.Subscribe([&](const std::string& error, const std::string&) { kicks.push_back(error); });

    Player second(server.Port());
    const auto same = second.SignIn(profile->Profile->AccessToken.ToString());
    ASSERT_TRUE(same && same->Profile);
    EXPECT_EQ(same->Profile->PublicId, profile->Profile->PublicId);
    EXPECT_TRUE(first.PumpUntil([&] { return !kicks.empty(); }));
    EXPECT_EQ(kicks, std::vector<std::string>{"Kicked"});
}

}  // namespace
}  // namespace torvane::standin
