/*
 * Pins down the byte layout of a MatchProfile, the round trip of a bot's profile, the range of
 * generated names and the refusal of impossible counts. PayloadOf and ReadPayload convert between
 * a profile and its bytes. The refusal cases take a genuine payload, cut off its deck count and
 * append handmade bytes, so only the tail is artificial.
 */
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "net/messages/MatchProfile.h"
#include "support/NetWire.h"

namespace torvane {
namespace {

using testing::Concat;
using testing::Hex;
using testing::PayloadOf;
using testing::ReadPayload;

// Levels run from 1 in the first slot to 7 in the last, so a test can tell from a level which slot
// a part came from.
MatchProfile::OwnedDeck ThreeAbilityDeck() {
    MatchProfile::OwnedDeck deck;
    for (std::size_t slot = 0; slot < deck.Slots.size(); ++slot)
        deck.Slots[slot] = {UniqueId::Generate(), static_cast<std::int32_t>(slot + 1)};
    deck.Abilities = {UniqueId::Generate(), UniqueId::Generate(), UniqueId::Generate()};
    deck.Power = 420;
    return deck;
}

TEST(MatchProfileWire, AProfileWithoutDecksEndsWithAZeroDeckCount) {
    MatchProfile profile;
    profile.PlayerName = "Ana";
    const auto payload = PayloadOf(profile);
    // The terms follow the wire order and add up to 67. The name takes a 2-byte length and three
    // characters; the last four bytes are the deck count.
    EXPECT_EQ(payload.size(), 2u + 16u + (2u + 3u) + 4u + 16u + 16u + 4u + 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(payload.end() - 4, payload.end()), Hex("00000000"));
}

TEST(MatchProfileWire, ADeckOfThreeAbilitiesTakes252Bytes) {
    MatchProfile profile;
    const std::size_t empty = PayloadOf(profile).size();
    profile.Decks.emplace_back(ThreeAbilityDeck(), 420);
    // Seven parts of 28 bytes (id, level count, one level entry) make 196; the ability count,
    // three ids and the power add 4 + 48 + 4, which gives 252. The deck count is in both payloads
    // and cancels out.
    EXPECT_EQ(PayloadOf(profile).size() - empty, 7u * (16u + 4u + 8u) + 4u + 3u * 16u + 4u);
}

TEST(MatchProfileWire, ABotProfileReadsBackWithoutItsBotSettings) {
    const auto owned = ThreeAbilityDeck();
    const UniqueId carId = UniqueId::Generate();
    const MatchProfile bot = MatchProfile::CreateBotProfile(33, UniqueId::Generate(), owned.Slots[0].RecordId, UniqueId::Generate(),
                                                            UniqueId::Generate(), carId, owned, 0.7f);
    ASSERT_TRUE(bot.IsBot);
    EXPECT_EQ(owned.Slots[0].Level, 1);
    const auto read = ReadPayload<MatchProfile>(PayloadOf(bot));
    EXPECT_EQ(read.ClientId, 33);
    EXPECT_EQ(read.PublicId, bot.PublicId);
    EXPECT_EQ(read.PlayerName, bot.PlayerName);
    ASSERT_EQ(read.Decks.size(), 1u);
    EXPECT_EQ(read.Decks[0].Car.Id, carId);
    EXPECT_EQ(read.Decks[0].Car.Metadata.PartLevels,
              (std::vector<std::pair<CarPartIdentifier, std::int32_t>>{{CarPartIdentifier::master, 1}}));
    EXPECT_EQ(read.Decks[0].Suspension.Metadata.PartLevels[0].second, 7);
    EXPECT_EQ(read.Decks[0].Abilities, owned.Abilities);
    EXPECT_EQ(read.Decks[0].Power, 420);
    // The flag was true and the difficulty 0.7 before writing. Reading back the defaults shows
    // that neither travels on the wire.
    EXPECT_FALSE(read.IsBot);
    EXPECT_EQ(read.BotDifficulty, 0.0f);
}

TEST(MatchProfileNames, StayInsideTheirRangeAtBothEnds) {
    // The injected picker returns one of its two bounds, so both ends are tested without relying
    // on chance.
    EXPECT_EQ(MatchProfile::GenerateName([](int lowest, int) { return lowest; }), "Player100000");
    EXPECT_EQ(MatchProfile::GenerateName([](int, int above) { return above; }), "Player999998");
    for (int i = 0; i < 200; ++i) {
        const std::string name = MatchProfile::GenerateName();
        // Skips the six letters of "Player" to leave the number.
        const int number = std::stoi(name.substr(6));
        EXPECT_GE(number, 100000);
        EXPECT_LE(number, 999998);
    }
}

// A profile's wire form up to its deck count, as a peer might write it.
std::vector<std::uint8_t> ProfileHead(const std::string& deckCount) {
    MatchProfile profile;
    auto bytes = PayloadOf(profile);
    // The last four bytes of a profile without decks are its deck count, so removing them lets the
    // caller put another in their place.
    bytes.erase(bytes.end() - 4, bytes.end());
    return Concat({bytes, Hex(deckCount)});
}

// A part is sixteen id bytes, then a level count and that many pairs of key and level, each number
// four bytes with the lowest byte first.
std::vector<std::uint8_t> Part(const std::string& entries) { return Concat({std::vector<std::uint8_t>(16, 0xAB), Hex(entries)}); }

TEST(MatchProfileWire, RefusesCountsThePayloadOrTheGameCannotHold) {
    const auto emptyPart = Part("00000000");
    const auto sixEmptyParts = Concat({emptyPart, emptyPart, emptyPart, emptyPart, emptyPart, emptyPart});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Counts are stored lowest byte first, so 00CA9A3B reads as 3B9ACA00, one billion, with just
    // 300 bytes behind it. The four abilities do have their 4 x 16 = 64 bytes, so there it is the
    // count itself that is refused.
    const Case cases[] = {
        {"a billion decks", Concat({ProfileHead("00CA9A3B"), std::vector<std::uint8_t>(300, 0)})},
        {"a negative deck count", ProfileHead("FFFFFFFF")},
        {"a part with a billion levels", Concat({ProfileHead("01000000"), Part("00CA9A3B"), std::vector<std::uint8_t>(300, 0)})},
        {"a part that repeats its level key",
         Concat({ProfileHead("01000000"), Part("02000000 00000000 01000000 00000000 02000000"), sixEmptyParts, Hex("00000000 00000000")})},
        {"a deck of four abilities",
         Concat({ProfileHead("01000000"), emptyPart, sixEmptyParts, Hex("04000000"), std::vector<std::uint8_t>(64, 1), Hex("00000000")})},
    };
    for (const Case& c : cases) EXPECT_ANY_THROW(ReadPayload<MatchProfile>(c.bytes)) << c.name;
    // The same handmade layout with acceptable counts is read without trouble, so the cases above
    // fail because of their counts and not because of the way they are built.
    const auto fits = Concat({ProfileHead("01000000"), emptyPart, sixEmptyParts, Hex("00000000 07000000")});
    EXPECT_EQ(ReadPayload<MatchProfile>(fits).Decks.at(0).Power, 7);
}

}  // namespace
}  // namespace torvane
