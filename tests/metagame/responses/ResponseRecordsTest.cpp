/*
 * Reads server answers from JSON text into their response records and checks the fields one by
 * one. The tests go through the Read helper, which reports a reading problem as a test failure and
 * hands back the record. The main concern is telling an absent value from a present one: a missing
 * or null key leaves an optional unset, whereas a zero or an empty list counts as present. Keys
 * must match in case as well as in spelling.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "metagame/client/AnswerReader.h"
#include "metagame/responses/HashResponse.h"
#include "metagame/responses/MatchResponse.h"
#include "metagame/responses/OpenChestResponse.h"
#include "metagame/responses/ProfileResponse.h"
#include "metagame/responses/TimeRankingResponse.h"
#include "metagame/responses/TrophyRankingResponse.h"

namespace torvane {
namespace {

using MetagameClient::AnswerReader;

// These repeat ids from the JSON texts below, so a field filled from the wrong key shows up as a
// different id. A change to one side needs the same change on the other.
const UniqueId Token("0a1b2c3d-0000-4000-8000-000000000001");
const UniqueId Public("0a1b2c3d-0000-4000-8000-000000000002");
const UniqueId Track("0a1b2c3d-0000-4000-8000-000000000003");
const UniqueId Tour("0a1b2c3d-0000-4000-8000-000000000004");
const UniqueId Car("0a1b2c3d-0000-4000-8000-000000000005");
const UniqueId Chest("0a1b2c3d-0000-4000-8000-000000000006");

// Starts from a value-initialised record, so fields the text does not mention keep their defaults.
// A problem is recorded without stopping the test, and the record is returned even then, which is
// why callers assert on optionals before reading through them.
template <typename T>
T Read(const std::string& text) {
    T record{};
    const auto problem = AnswerReader::TryRead(text, record);
    EXPECT_FALSE(problem) << *problem;
    return record;
}

// Mixes full, empty, null and missing values on purpose: SoftCurrency is 0, several item lists are
// empty, the daily chest's lockedUntil is null, and freeChest and the deck's Suspension do not
// appear.
const std::string LoginAnswer = R"({
  "Code": "200", "Msg": "",
  "Profile": {
    "Name": "Rin", "AccessToken": "0a1b2c3d-0000-4000-8000-000000000001", "PublicId": "0a1b2c3d-0000-4000-8000-000000000002",
    "BestTimes": {"0a1b2c3d-0000-4000-8000-000000000003": 61.25},
    "SoftCurrency": 0, "HardCurrency": 40,
    "Cars": [{"itemId": "0a1b2c3d-0000-4000-8000-000000000005", "quantity": 7,
              "metadata": {"isEquipped": true, "isOwned": true, "isNew": false, "parts": {"master": 3}}}],
    "Engines": [], "Intakes": [], "BrakingSystems": [], "Gearboxes": [], "SteeringSystems": [], "Suspensions": [],
    "TourTrophies": {"0a1b2c3d-0000-4000-8000-000000000004": 120},
    "FlagId": "0a1b2c3d-0000-4000-8000-000000000007", "ProfileImageId": "0a1b2c3d-0000-4000-8000-000000000008",
    "ChestSlots": {
      "dailyChest": {"id": "0a1b2c3d-0000-4000-8000-000000000006", "tour": 0, "unlockPoints": 15, "lockedUntil": null,
                     "avaiableAdAccelerations": 2},
      "chests": [{"id": "0a1b2c3d-0000-4000-8000-000000000006", "tour": 1, "unlockPoints": 0,
                  "lockedUntil": "2026-12-24T18:30:05.1234567Z"},
                 {"id": "0a1b2c3d-0000-4000-8000-000000000006", "tour": 2}],
      "pendingChests": []
    },
    "Metadata": {"ReceivedChests": 4},
    "Decks": [{"Car": {"Id": "0a1b2c3d-0000-4000-8000-000000000005"}, "Engine": {"Id": "0a1b2c3d-0000-4000-8000-000000000009"}}]
  }
})";

TEST(ResponseRecordsTest, LoginAnswerFillsTheWholeProfile) {
    const auto answer = Read<ProfileResponse>(LoginAnswer);
    EXPECT_EQ(answer.Code, "200");
    ASSERT_TRUE(answer.Profile);
    const auto& profile = *answer.Profile;
    EXPECT_EQ(profile.Name, "Rin");
    EXPECT_EQ(profile.AccessToken, Token);
    EXPECT_EQ(profile.PublicId, Public);
    // Find returns a pointer that is null when the key is missing, so this has to be an assertion
    // before the value is read through it.
    ASSERT_NE(profile.BestTimes.Find(Track), nullptr);
    EXPECT_FLOAT_EQ(*profile.BestTimes.Find(Track), 61.25F);
    // A balance of 0 was sent, so the optional must hold 0 and not be unset; comparing with a
    // filled optional checks both at once.
    EXPECT_EQ(profile.SoftCurrency, std::optional<std::int32_t>(0));
    EXPECT_EQ(profile.HardCurrency, std::optional<std::int32_t>(40));
    ASSERT_TRUE(profile.Cars);
    ASSERT_EQ(profile.Cars->size(), 1u);
    const auto& car = profile.Cars->front();
    EXPECT_EQ(car.itemId, Car);
    EXPECT_EQ(car.quantity, 7);
    ASSERT_TRUE(car.metadata);
    EXPECT_TRUE(car.metadata->isEquipped);
    EXPECT_TRUE(car.metadata->isOwned);
    // The part is looked up by its enum value although the JSON key is the text \"master\", so
    // this also covers the conversion of map keys.
    ASSERT_NE(car.metadata->parts.Find(CarPartIdentifier::master), nullptr);
    EXPECT_EQ(*car.metadata->parts.Find(CarPartIdentifier::master), 3);
    // An empty list in the answer must give a set optional with no elements, unlike a missing
    // list, which leaves the optional unset.
    ASSERT_TRUE(profile.Suspensions);
    EXPECT_TRUE(profile.Suspensions->empty());
    EXPECT_EQ(*profile.TourTrophies.Find(Tour), 120);
    ASSERT_TRUE(profile.Metadata);
    EXPECT_EQ(profile.Metadata->ReceivedChests, 4);
    ASSERT_TRUE(profile.Decks);
    ASSERT_EQ(profile.Decks->size(), 1u);
    EXPECT_EQ(profile.Decks->front().Car->Id, Car);
    // The deck names only a car and an engine. Reading accepts that and leaves the other parts
    // unset; it does not reject an incomplete deck.
    EXPECT_FALSE(profile.Decks->front().Suspension);

    ASSERT_TRUE(profile.ChestSlots);
    const auto& slots = *profile.ChestSlots;
    ASSERT_TRUE(slots.dailyChest);
    EXPECT_EQ(slots.dailyChest->id, Chest);
    EXPECT_EQ(slots.dailyChest->unlockPoints, 15);
    EXPECT_EQ(slots.dailyChest->avaiableAdAccelerations, 2);
    EXPECT_FALSE(slots.freeChest);
    ASSERT_TRUE(slots.chests);
    ASSERT_EQ(slots.chests->size(), 2u);
    ASSERT_TRUE(slots.chests->at(0).lockedUntil);
    // Formatting the time again must give back all seven fractional digits. Storing it in
    // milliseconds, for instance, would turn .1234567 into .1230000.
    EXPECT_EQ(FormatIso8601Utc(*slots.chests->at(0).lockedUntil), "2026-12-24T18:30:05.1234567Z");
    EXPECT_EQ(slots.chests->at(1).tour, 2);
    ASSERT_TRUE(slots.pendingChests);
    EXPECT_TRUE(slots.pendingChests->empty());
}

TEST(ResponseRecordsTest, MissingOrMiscasedKeysLeaveTheDefaults) {
    // "softCurrency" differs from the field's name in case only, so it is not the field.
    const auto answer = Read<ProfileResponse>(R"({"Profile": {"softCurrency": 5, "name": "x", "Cars": null,
        "ChestSlots": {"chests": [{"id": "0a1b2c3d-0000-4000-8000-000000000006"}]}}})");
    ASSERT_TRUE(answer.Profile);
    const auto& profile = *answer.Profile;
    EXPECT_FALSE(profile.SoftCurrency);
    EXPECT_FALSE(profile.HardCurrency);
    EXPECT_FALSE(profile.MaxTrophies);
    EXPECT_EQ(profile.Name, "");
    // Cars is present but null, which reads the same as a missing key.
    EXPECT_FALSE(profile.Cars);
    EXPECT_FALSE(profile.Decks);
    EXPECT_FALSE(profile.Metadata);
    // The maps are not optional: without a key they are simply empty, so an absent map and an
    // empty one cannot be told apart here.
    EXPECT_EQ(profile.BestTimes.Count(), 0u);
    EXPECT_EQ(profile.AccessToken, UniqueId::Empty);
    EXPECT_FALSE(profile.ChestSlots->chests->front().lockedUntil);

    // An empty object is a readable answer and no error; callers have to check Profile before
    // using it.
    EXPECT_FALSE(Read<ProfileResponse>("{}").Profile);
}

// The reward is nested in pointers or optionals at several levels, so each level is asserted
// before the next is read.
TEST(ResponseRecordsTest, OpenedChestCarriesItsRewardUnderReward) {
    const auto opened = Read<OpenChestResponse>(R"({"Code": "200", "reward": {"currency": {"soft": 120, "hard": 3},
        "cards": [{"itemId": "0a1b2c3d-0000-4000-8000-000000000005", "quantity": 4}]}})");
    ASSERT_TRUE(opened.Reward());
    ASSERT_TRUE(opened.Reward()->Currency());
    EXPECT_EQ(opened.Reward()->Currency()->Soft(), 120);
    EXPECT_EQ(opened.Reward()->Currency()->Hard(), 3);
    ASSERT_TRUE(opened.Reward()->Cards());
    ASSERT_EQ(opened.Reward()->Cards()->size(), 1u);
    EXPECT_EQ(opened.Reward()->Cards()->front()->ItemId(), Car);
    EXPECT_EQ(opened.Reward()->Cards()->front()->Quantity(), 4);

    // Here the key is written with a capital R. The text still reads without a problem, but no
    // reward is found, so a wrong key shows only as an unset value.
    EXPECT_FALSE(Read<OpenChestResponse>(R"({"Code": "200", "Reward": {"currency": {"soft": 1}}})").Reward());
}

TEST(ResponseRecordsTest, MatchPushNamesTheServerAndTheRacers) {
    const auto found = Read<MatchResponse>(R"({"Code": "200", "Msg": "", "Host": "127.0.0.1", "Port": 7777,
        "MatchID": "8e8b646d-27e6-413d-9015-de6d64c70f67", "TourID": "0a1b2c3d-0000-4000-8000-000000000004",
        "MatchProfiles": [{"PlayerName": "Rin", "IsBot": false}, {"PlayerName": "Bot", "IsBot": true}]})");
    EXPECT_EQ(found.Code, MatchResponse::FoundCode);
    EXPECT_EQ(found.Host, "127.0.0.1");
    EXPECT_EQ(found.Port, 7777);
    // The match id is compared as plain text, while the tour id just below is compared as a
    // UniqueId.
    EXPECT_EQ(found.MatchID, "8e8b646d-27e6-413d-9015-de6d64c70f67");
    EXPECT_EQ(found.TourID, Tour);
    ASSERT_TRUE(found.MatchProfiles);
    ASSERT_EQ(found.MatchProfiles->size(), 2u);
    // The racers stay as JSON values and are read by key, so a misspelt field name would not be
    // caught when the record is read.
    EXPECT_EQ(found.MatchProfiles->at(1)["PlayerName"], "Bot");

    // A push sent during the search needs nothing but its code. The racers are then unset, not an
    // empty list.
    const auto searching = Read<MatchResponse>(R"({"Code": "300"})");
    EXPECT_EQ(searching.Code, MatchResponse::SearchingCode);
    EXPECT_FALSE(searching.MatchProfiles);
}

// Time rankings are a map from track id to a ranking, whereas trophies have one ranking object
// under the singular key Ranking. Both hold a Members list and a separate Requestor.
TEST(ResponseRecordsTest, RankingsAndHashesReadTheirMaps) {
    const auto times = Read<TimeRankingResponse>(R"({"Rankings": {"0a1b2c3d-0000-4000-8000-000000000003": {
        "Members": [{"Name": "Rin", "Car": "0a1b2c3d-0000-4000-8000-000000000005", "CarLevel": 2, "Time": 58.5,
                     "IsRequestor": true, "Position": 1, "Flag": "0a1b2c3d-0000-4000-8000-000000000007"}],
        "Requestor": {"Name": "Rin", "Position": 1}}}})");
    const auto* track = times.Rankings.Find(Track);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(track->Members);
    EXPECT_EQ(track->Members->front().Car, Car);
    EXPECT_FLOAT_EQ(track->Members->front().Time, 58.5F);
    EXPECT_TRUE(track->Members->front().IsRequestor);
    // The requestor is sent with only a name and a position, so a partly filled entry must be
    // accepted.
    ASSERT_TRUE(track->Requestor);
    EXPECT_EQ(track->Requestor->Position, 1);

    const auto trophies = Read<TrophyRankingResponse>(R"({"Ranking": {"Members": [{"Name": "Ana", "Position": 3, "Trophies": 410}],
        "Requestor": {"Name": "Rin", "IsRequestor": true, "Position": 9, "Trophies": 80}}})");
    ASSERT_TRUE(trophies.Ranking);
    EXPECT_EQ(trophies.Ranking->Members->front().Trophies, 410);
    // The requestor is at position 9 and not among the listed members, so its own entry is the
    // only source for this place.
    EXPECT_EQ(trophies.Ranking->Requestor->Position, 9);

    const auto hashes = Read<HashResponse>(R"({"Hashes": {"cars": "5f1a", "tours": "9b0c"}})");
    ASSERT_EQ(hashes.Hashes.Count(), 2u);
    // Unlike the id-keyed maps above, this one uses plain file names as keys, and the hashes are
    // kept as text.
    EXPECT_EQ(*hashes.Hashes.Find("tours"), "9b0c");
}

}  // namespace
}  // namespace torvane
