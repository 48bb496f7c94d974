#include "metagame/standin/MetagameStandIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <source_location>
#include <sstream>

#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/responses/ProfileResponse.h"
#include "support/MetagameStandInRunner.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace torvane::standin {
namespace {

using MetagameClient::LumoraMetagameClient;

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
    ::testing::AssertionResult PumpUntil(const std::function<bool()>& done, std::source_location caller = std::source_location::current()) {
        return testing::WaitFor(
            done, {.frame = [this] { _client.Update(); }, .limit = std::chrono::seconds(5), .pause = std::chrono::microseconds(200)},
            caller);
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
    for (const std::string& broken : {std::string("{not json"), std::string(R"({"players":[{"accessToken":"x"}]})")}) {
        std::ofstream(file) << broken;
        MetagameStandIn standIn(testing::LoadBuiltInConfig(), KeptIn(file));
        std::string error;
        EXPECT_FALSE(standIn.Start(error));
        EXPECT_NE(error.find("players file"), std::string::npos) << error;
        EXPECT_EQ(Read(file), broken) << "a file it cannot read is never overwritten";
    }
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
