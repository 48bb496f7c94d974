/*
 * Carries a match profile over the wire and builds the profiles of bots. Writing and reading both
 * walk Deck::Parts, so the order of that array is part of the wire format. While reading, each
 * list count passes through ReadCount before memory is reserved for it, and the whole profile is
 * gathered in a local object that replaces the target at the very end. CreateBotProfile takes
 * another route: it converts an owned deck through the Deck constructor and asks GenerateName for
 * a name.
 */
#include "net/messages/MatchProfile.h"

#include <algorithm>
#include <random>

#include "foundation/core/Exceptions.h"
#include "foundation/core/UniqueIdNetExtensions.h"
#include "simulation/WireChecks.h"

namespace torvane {

namespace {

// The smallest part: its id and an entry count of zero.
constexpr std::size_t kMinPartBytes = UniqueId::ByteCount + 4;
// An int32 key and an int32 level.
constexpr std::size_t kLevelEntryBytes = 8;
// The smallest deck: seven empty parts, no abilities, its power.
constexpr std::size_t kMinDeckBytes = 7 * kMinPartBytes + 4 + 4;

// Checks a count against the bytes left first and against the fixed limit second. With 80 bytes
// left and 8 bytes an item, a count of 10 passes and 11 is refused, so a tiny payload cannot cause
// a huge reservation.
std::int32_t ReadCount(INetworkReader& reader, std::size_t itemBytes, std::int32_t limit, const char* what) {
    const std::int32_t count = reader.ReadInt32();
    WireChecks::RequireCount(count, itemBytes, reader.Remaining(), what);
    if (count > limit) throw FormatException(std::string("The profile holds too many ") + what + ".");
    return count;
}

}  // namespace

void MatchProfile::CarPart::Serialize(INetworkWriter& writer) const {
    UniqueIdNetExtensions::Write(writer, Id);
    // The cast picks the int32 overload, which is the width ReadCount expects.
    writer.Write(static_cast<std::int32_t>(Metadata.PartLevels.size()));
    for (const auto& [key, level] : Metadata.PartLevels) {
        writer.Write(static_cast<std::int32_t>(key));
        writer.Write(level);
    }
}

void MatchProfile::CarPart::Deserialize(INetworkReader& reader) {
    const UniqueId id = UniqueIdNetExtensions::ReadUniqueId(reader);
    // The largest int32 as limit means no fixed cap: only the remaining bytes bound the level
    // entries.
    const std::int32_t count = ReadCount(reader, kLevelEntryBytes, std::numeric_limits<std::int32_t>::max(), "part levels");
    CarPartMetadata metadata;
    metadata.PartLevels.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const auto key = static_cast<CarPartIdentifier>(reader.ReadInt32());
        const std::int32_t level = reader.ReadInt32();
        // The entries sit in a vector, which does not enforce unique keys, so each new key is
        // compared with those already read. A second entry for a key throws instead of replacing
        // the first.
        const bool repeated =
            std::any_of(metadata.PartLevels.begin(), metadata.PartLevels.end(), [key](const auto& entry) { return entry.first == key; });
        if (repeated) throw ArgumentException("An item with the same key has already been added.");
        metadata.PartLevels.emplace_back(key, level);
    }
    // Assigned after the loop, so a failure in any entry leaves this part unchanged.
    Id = id;
    Metadata = std::move(metadata);
}

MatchProfile::Deck::Deck(const OwnedDeck& playerDeck, std::int32_t power) : Power(power) {
    // Pairs slots and parts purely by position: slot 0 fills Car and slot 6 Suspension. Reordering
    // either side would put items into the wrong parts.
    const auto parts = Parts();
    for (std::size_t slot = 0; slot < parts.size(); ++slot) {
        parts[slot]->Id = playerDeck.Slots[slot].RecordId;
        // Replaces the whole list, so an item of level 5 yields the single entry master, 5.
        parts[slot]->Metadata.PartLevels = {{CarPartIdentifier::master, playerDeck.Slots[slot].Level}};
    }
    Abilities = playerDeck.Abilities;
}

void MatchProfile::Serialize(INetworkWriter& writer) const {
    writer.Write(ClientId);
    UniqueIdNetExtensions::Write(writer, PublicId);
    writer.Write(std::string_view(PlayerName));
    writer.Write(SelectedDeck);
    UniqueIdNetExtensions::Write(writer, FlagId);
    UniqueIdNetExtensions::Write(writer, ProfileImageId);
    writer.Write(Trophies);
    writer.Write(static_cast<std::int32_t>(Decks.size()));
    // Per deck: seven parts, the ability count, the ability ids, then the power.
    for (const Deck& deck : Decks) {
        for (const CarPart* part : deck.Parts()) part->Serialize(writer);
        writer.Write(static_cast<std::int32_t>(deck.Abilities.size()));
        for (const UniqueId& ability : deck.Abilities) UniqueIdNetExtensions::Write(writer, ability);
        writer.Write(deck.Power);
    }
}

void MatchProfile::Deserialize(INetworkReader& reader) {
    // A fresh profile has IsBot false and BotDifficulty 0, and neither is read below, so a
    // successful read also resets both in the target.
    MatchProfile read;
    read.ClientId = reader.ReadInt16();
    read.PublicId = UniqueIdNetExtensions::ReadUniqueId(reader);
    read.PlayerName = reader.ReadString();
    read.SelectedDeck = reader.ReadInt32();
    read.FlagId = UniqueIdNetExtensions::ReadUniqueId(reader);
    read.ProfileImageId = UniqueIdNetExtensions::ReadUniqueId(reader);
    read.Trophies = reader.ReadInt32();
    // Up to 16 decks pass. The byte check uses the smallest possible deck; longer ones are bounded
    // again by the counts inside them.
    const std::int32_t deckCount = ReadCount(reader, kMinDeckBytes, MaxDecks, "decks");
    read.Decks.reserve(static_cast<std::size_t>(deckCount));
    for (std::int32_t d = 0; d < deckCount; ++d) {
        Deck& deck = read.Decks.emplace_back();
        for (CarPart* part : deck.Parts()) part->Deserialize(reader);
        const std::int32_t abilityCount = ReadCount(reader, UniqueId::ByteCount, MaxAbilities, "abilities");
        deck.Abilities.reserve(static_cast<std::size_t>(abilityCount));
        for (std::int32_t a = 0; a < abilityCount; ++a) deck.Abilities.push_back(UniqueIdNetExtensions::ReadUniqueId(reader));
        deck.Power = reader.ReadInt32();
    }
    *this = std::move(read);
}

MatchProfile MatchProfile::CreateBotProfile(std::int16_t id, const UniqueId& publicId, const UniqueId&, const UniqueId& flagId,
                                            const UniqueId& profileImageId, const UniqueId& carId, const OwnedDeck& playerDeck,
                                            float botDifficulty) {
    Deck deck(playerDeck, playerDeck.Power);
    // Only the id is replaced. The level entry stays, so if the player's car has level 7, the bot
    // drives carId at level 7.
    deck.Car.Id = carId;
    MatchProfile profile;
    profile.ClientId = id;
    profile.PublicId = publicId;
    profile.PlayerName = GenerateName();
    profile.FlagId = flagId;
    profile.ProfileImageId = profileImageId;
    profile.IsBot = true;
    // Refers to the only deck, which is added next.
    profile.SelectedDeck = 0;
    profile.Decks.push_back(std::move(deck));
    profile.Trophies = 0;
    profile.BotDifficulty = botDifficulty;
    return profile;
}

std::string MatchProfile::GenerateName(const std::function<int(int, int)>& range) {
    constexpr int kLowest = 100000;
    constexpr int kAboveHighest = 999999;
    int number = 0;
    if (range) {
        // The given source may ignore its bounds, so the result is clamped: 5 becomes 100000 and
        // 999999 becomes 999998.
        number = std::clamp(range(kLowest, kAboveHighest), kLowest, kAboveHighest - 1);
    } else {
        // Seeded once, on the first call without a source, then shared by later calls.
        static std::mt19937 generator{std::random_device{}()};
        // This distribution includes both ends, so the exclusive upper bound is lowered by one to
        // match the range promised to a given source.
        number = std::uniform_int_distribution<int>(kLowest, kAboveHighest - 1)(generator);
    }
    // The number always has six digits, so each name is twelve characters long. Nothing here
    // prevents two bots from drawing the same one.
    return "Player" + std::to_string(number);
}

}  // namespace torvane
