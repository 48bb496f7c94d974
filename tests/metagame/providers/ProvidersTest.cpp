/*
 * Drives the metagame providers against a scripted client that records what was sent and lets a
 * test answer, fail or push by hand. A provider call goes through the shared request handler,
 * which either sends it at once or queues it until the queued request ahead has been answered.
 * Results are read from the returned object after the answer, and match pushes arrive separately
 * through the callback given to FindMatch. Indexes into the sent list follow sending order, so a
 * test must answer requests in step with what the queue has released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/cars/ACarPartConfig.h"
#include "config/cars/ACarPartConfigJson.h"
#include "config/rewards/RewardJson.h"
#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/client/ScriptedMetagameClient.h"
#include "metagame/providers/AuthenticationProvider.h"
#include "metagame/providers/ChestProvider.h"
#include "metagame/providers/MatchProvider.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/providers/RankingProvider.h"
#include "metagame/providers/StoreProvider.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using MetagameClient::ErrorResponsePtr;
using MetagameClient::MetagameRequestHandler;
using testing::ScriptedMetagameClient;

// Fixed ids, because the expected parameters below are written out as literal JSON text containing
// the same values.
const UniqueId Id1("0a1b2c3d-0000-4000-8000-000000000001");
const UniqueId Id2("0a1b2c3d-0000-4000-8000-000000000002");
const UniqueId Id3("0a1b2c3d-0000-4000-8000-000000000003");

// All providers share one handler and thus one queue, so a queued call from one provider can hold
// back a queued call from another. The client is declared before the handler and the handler
// before the providers, since each is initialised from the one above it.
class ProvidersTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedMetagameClient> client = std::make_shared<ScriptedMetagameClient>();
    std::shared_ptr<MetagameRequestHandler> handler = MetagameRequestHandler::Create(client);
    AuthenticationProvider authentication{handler};
    MatchProvider match{handler};
    ProfileProvider profile{handler};
    RankingProvider ranking{handler};
    StoreProvider store{handler};
    ChestProvider chests{handler};
};

TEST_F(ProvidersTest, EveryOperationSendsItsRouteWithItsParametersQueuedOrNot) {
    ACarPartConfig::UpgradeLevel upgrade;
    // The upgrade gets its own id from the JSON and its car separately. Using Id3 and Id2 makes a
    // swap of UpgradeId and ItemId visible in the buyCarUpgrade case.
    ReadJsonText(R"({"id": "0a1b2c3d-0000-4000-8000-000000000003", "level": 2})", upgrade);
    upgrade.SetCarId(Id2);
    const struct {
        const char* route;
        std::function<void()> call;
        // Compared with the dumped text, so key order and number format count. The time 61.3F, for
        // example, must be sent as 61.3 and not as the widened double 61.2999992.
        const char* parameters;
        // True when the call must wait behind another queued request, false when it must go out at
        // once.
        bool queued;
    } cases[] = {
        {"metagame.playerHandler.authenticate", [&] { authentication.AuthenticateUser(Id1); },
         R"({"PlayerID":"0a1b2c3d-0000-4000-8000-000000000001"})", false},
        {"metagame.metagameHandler.metagameHashes",
         [&] {
             authentication.GetConfigHashes({"cars", "tours"});
         },
         R"({"Files":["cars","tours"]})", false},
        {"metagame.matchmakingHandler.findMatch", [&] { match.FindMatch(GameMode::Versus, Id1, 2, [](const MatchResponse&) {}); },
         R"({"Mode":"Versus","TourId":"0a1b2c3d-0000-4000-8000-000000000001","DeckSlot":2})", true},
        {"metagame.matchmakingHandler.cancel", [&] { match.CancelFindMatch(); }, "{}", true},
        {"metagame.matchmakingHandler.tutorialMatchFinish", [&] { match.TutorialMatchFinish(3); }, R"({"Position":3})", false},
        {"metagame.playerHandler.changeName", [&] { profile.ChangeNameAndFlag("Rin", Id1, Id2); },
         R"({"Name":"Rin","FlagID":"0a1b2c3d-0000-4000-8000-000000000001","ProfileImageId":"0a1b2c3d-0000-4000-8000-000000000002"})",
         false},
        {"metagame.playerHandler.equipItemOnDeck", [&] { profile.EquipItemOnDeck(1, Id3); },
         R"({"DeckSlot":1,"ItemID":"0a1b2c3d-0000-4000-8000-000000000003"})", true},
        {"metagame.playerHandler.getFreeCoins", [&] { profile.GetFreeCoins(); }, "{}", true},
        {"metagame.rankingHandler.postTime", [&] { ranking.PostTime(Id1, Id2, 61.3F); },
         R"({"TrackId":"0a1b2c3d-0000-4000-8000-000000000001","CarId":"0a1b2c3d-0000-4000-8000-000000000002","Time":61.3})", false},
        {"metagame.rankingHandler.getTop20Leaders", [&] { ranking.GetTimeRankings(); }, "{}", false},
        {"metagame.rankingHandler.getTopTrophy20Leaders", [&] { ranking.GetTrophyRankings(); }, "{}", false},
        {"metagame.packHandler.buyPack", [&] { store.BuyPack(Id1); }, R"({"PackId":"0a1b2c3d-0000-4000-8000-000000000001"})", true},
        {"metagame.itemHandler.buyCarUpgrade", [&] { store.BuyCarUpgrade(upgrade, CarPartIdentifier::master); },
         R"({"UpgradeId":"0a1b2c3d-0000-4000-8000-000000000003","ItemId":"0a1b2c3d-0000-4000-8000-000000000002","PartName":"master"})",
         true},
        {"metagame.chestHandler.startUnlocking", [&] { chests.StartUnlockingChestSlot(2); }, R"({"Slot":2})", true},
        {"metagame.chestHandler.openEarly", [&] { chests.UnlockChestSlot(1, 45); }, R"({"Slot":1,"Gems":45})", true},
        {"metagame.chestHandler.open", [&] { chests.OpenChestSlot(0); }, R"({"Slot":0})", true},
        {"metagame.chestHandler.openPending", [&] { chests.OpenPendingChest(Id3); },
         R"({"ChestId":"0a1b2c3d-0000-4000-8000-000000000003"})", true},
        {"metagame.chestHandler.openDaily", [&] { chests.OpenDailyChest(); }, "{}", true},
        {"metagame.chestHandler.openFree", [&] { chests.OpenFreeChest(); }, "{}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // A queued request under way holds back every queued one behind it.
        client->sent.clear();
        // The blocker takes index 0. A queued call must leave the list at one entry until the
        // blocker is answered; an unqueued one must bring it to two straight away. Either way the
        // call under test ends up at index 1.
        handler->Request("metagame.test.block", Json::object());
        c.call();
        if (c.queued) {
            ASSERT_EQ(client->sent.size(), 1u);
            client->Answer(0);
        }
        ASSERT_EQ(client->sent.size(), 2u);
        EXPECT_EQ(client->sent[1].route, c.route);
        EXPECT_EQ(client->sent[1].parameters.dump(), c.parameters);
        client->Answer(1);
        // For an unqueued call the blocker is still open at this point. Without answering it, the
        // next case's blocker would itself wait in the queue and the indexes would no longer fit.
        if (!c.queued) client->Answer(0);
    }
}

TEST_F(ProvidersTest, MatchPushesReachTheSearchUntilItEnds) {
    std::vector<std::string> received;
    match.FindMatch(GameMode::Versus, Id1, 0, [&](const MatchResponse& push) { received.push_back(push.Code); });
    // Answering the request does not end the search; only the pushes that follow decide that.
    client->Answer(0);
    EXPECT_TRUE(match.IsSearching());
    // Code 300 keeps the search going and 200 ends it, so the third push finds no search and its
    // 300 is missing from the received list.
    for (const char* code : {"300", "200", "300"}) client->Push("metagame.matchFoundPush", std::string(R"({"Code": ")") + code + "\"}");
    EXPECT_EQ(received, (std::vector<std::string>{"300", "200"}));
    EXPECT_FALSE(match.IsSearching());
}

TEST_F(ProvidersTest, APushWithoutASearchIsDroppedAndACallbackMayStartTheNextSearch) {
    // The push is still reported as true with no search running; it simply reaches no callback.
    EXPECT_TRUE(client->Push("metagame.matchFoundPush", R"({"Code": "200"})"));
    std::vector<std::string> received;
    // Starts a new search while the push for the old one is still being delivered. If the provider
    // cleared its search after running the callback, it would wipe out the new one and the second
    // push would be lost.
    std::function<void(const MatchResponse&)> searchAgain = [&](const MatchResponse& push) {
        received.push_back("first " + push.Code);
        match.FindMatch(GameMode::Versus, Id1, 0, [&](const MatchResponse& next) { received.push_back("second " + next.Code); });
    };
    match.FindMatch(GameMode::Versus, Id1, 0, searchAgain);
    // Neither FindMatch request has been answered, so pushes are delivered as soon as a search is
    // started. The 400 goes to the first callback, which starts the next search, and the 200 then
    // goes to the second callback alone.
    client->Push("metagame.matchFoundPush", R"({"Code": "400"})");
    client->Push("metagame.matchFoundPush", R"({"Code": "200"})");
    EXPECT_EQ(received, (std::vector<std::string>{"first 400", "second 200"}));
}

TEST_F(ProvidersTest, OnlyAConfirmedCancelEndsTheSearch) {
    int pushes = 0;
    match.FindMatch(GameMode::Versus, Id1, 0, [&](const MatchResponse&) { ++pushes; });
    client->Answer(0);
    auto failed = match.CancelFindMatch();
    // Index 0 was the search and 1 is this cancel. A failed cancel returns the server's error and
    // leaves the search running, so a match found later could still be delivered.
    client->Fail(1, "500", "busy");
    EXPECT_EQ(failed.Result()->Code, "500");
    EXPECT_TRUE(match.IsSearching());

    auto cancelled = match.CancelFindMatch();
    client->Answer(2);
    // A null result means success. From here on the callback must not run, which the push below
    // confirms by leaving the counter at 0.
    EXPECT_EQ(cancelled.Result(), nullptr);
    EXPECT_FALSE(match.IsSearching());
    client->Push("metagame.matchFoundPush", R"({"Code": "200"})");
    EXPECT_EQ(pushes, 0);
}

TEST_F(ProvidersTest, BackToBackEquipsReachTheServerInOrder) {
    auto first = profile.EquipItemOnDeck(0, Id1);
    auto second = profile.EquipItemOnDeck(0, Id2);
    // The second equip is held back until the first is answered. Sent side by side, they could
    // arrive in either order and leave the wrong item on the deck.
    ASSERT_EQ(client->sent.size(), 1u);
    EXPECT_EQ(client->sent[0].parameters["ItemID"], Id1.ToString());
    // An answer without a body still counts as success and still releases the next queued request.
    client->Answer(0, std::nullopt);
    ASSERT_EQ(client->sent.size(), 2u);
    EXPECT_EQ(client->sent[1].parameters["ItemID"], Id2.ToString());
    client->Answer(1);
    EXPECT_EQ(first.Result(), nullptr);
    EXPECT_EQ(second.Result(), nullptr);
}

TEST_F(ProvidersTest, ALoginAnswerComesBackAsAProfile) {
    auto login = authentication.AuthenticateUser(UniqueId::Empty);
    EXPECT_EQ(client->sent[0].parameters.dump(), R"({"PlayerID":"00000000-0000-0000-0000-000000000000"})");
    client->Answer(0, R"({"Code": "200", "Profile": {"Name": "Rin", "AccessToken": "0a1b2c3d-0000-4000-8000-000000000001"}})");
    // The result is a pair with the error first and the answer second; on success the error is
    // null.
    const auto& [error, answer] = login.Result();
    EXPECT_EQ(error, nullptr);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Profile->AccessToken, Id1);

    auto opened = chests.OpenDailyChest();
    // Index 1, because the login above already took index 0 in the same client.
    client->Answer(1, R"({"reward": {"currency": {"soft": 50}}})");
    EXPECT_EQ(opened.Result().second->Reward()->Currency()->Soft(), 50);
}

// Tries three routes by which the id could leak: a refused login, an answer that cannot be read,
// and a push that cannot be read.
TEST_F(ProvidersTest, TheLoginSecretAndTheAccessTokenNeverReachALog) {
    testing::LogCapture log;
    const std::string secret = "5ec7e700-aaaa-4bbb-8ccc-0000000000aa";
    auto refused = authentication.AuthenticateUser(UniqueId(secret));
    // Logins are not queued, so both are already sent and can be settled by index in turn.
    auto garbled = authentication.AuthenticateUser(UniqueId(secret));
    client->Fail(0, "500", "refused");
    // SoftCurrency is text where a number is expected, so reading fails while the secret is in the
    // body. The caller gets code 001, and its message must not quote the body.
    client->Answer(1, R"({"Profile": {"AccessToken": ")" + secret + R"(", "SoftCurrency": "lots"}})");
    client->Push("metagame.matchFoundPush", R"({"Code": 200, "Msg": ")" + secret + "\"}");
    ASSERT_NE(garbled.Result().first, nullptr);
    EXPECT_EQ(garbled.Result().first->Code, "001");
    EXPECT_EQ(garbled.Result().first->Msg.find(secret), std::string::npos);
    // Makes sure something was logged at all; with an empty log the next check would pass without
    // proving anything.
    EXPECT_FALSE(log.Everything().empty());
    EXPECT_FALSE(log.Contains(secret));
}

}  // namespace
}  // namespace torvane
