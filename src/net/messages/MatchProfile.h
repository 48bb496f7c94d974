#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/rewards/CarPartIdentifier.h"
#include "foundation/core/IMessageBase.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// One participant of one match, person or bot: identity, decks and, on the server, the bot
// settings (IsBot and BotDifficulty never travel on the gameplay wire).
struct MatchProfile final : IMessageBase {
    // The most abilities a deck carries and the most decks a profile read from the wire may
    // hold; counts beyond them are refused before anything is allocated.
    static constexpr std::int32_t MaxAbilities = 3;
    static constexpr std::int32_t MaxDecks = 16;

    struct Item {
        UniqueId Id;
    };
    struct CarPartMetadata {
        // In enumeration order; each key at most once.
        std::vector<std::pair<CarPartIdentifier, std::int32_t>> PartLevels;
    };
    struct CarPart : Item {
        CarPartMetadata Metadata;

        void Serialize(INetworkWriter& writer) const;
        void Deserialize(INetworkReader& reader);
    };
    // An owned item of a deck slot: its record id and current level.
    struct OwnedItem {
        UniqueId RecordId;
        std::int32_t Level = 0;
    };
    // An owned deck as the metagame hands it over: the seven slots in the order car, engine,
    // intake, braking system, gearbox, steering system, suspension; the ability record ids in
    // deck order; and the deck's power.
    struct OwnedDeck {
        std::array<OwnedItem, 7> Slots{};
        std::vector<UniqueId> Abilities;
        std::int32_t Power = 0;
    };
    struct Deck {
        CarPart Car;
        CarPart Engine;
        CarPart Intake;
        CarPart BrakingSystem;
        CarPart Gearbox;
        CarPart SteeringSystem;
        CarPart Suspension;
        std::vector<UniqueId> Abilities;
        std::int32_t Power = 0;

        Deck() = default;
        // Each part holds one level entry, master to the item's level.
        Deck(const OwnedDeck& playerDeck, std::int32_t power);

        std::array<CarPart*, 7> Parts() { return {&Car, &Engine, &Intake, &BrakingSystem, &Gearbox, &SteeringSystem, &Suspension}; }
        std::array<const CarPart*, 7> Parts() const {
            return {&Car, &Engine, &Intake, &BrakingSystem, &Gearbox, &SteeringSystem, &Suspension};
        }
    };

    std::int16_t ClientId = 0;
    UniqueId PublicId;
    std::string PlayerName;
    std::int32_t SelectedDeck = 0;
    std::vector<Deck> Decks;
    bool IsBot = false;
    UniqueId FlagId;
    UniqueId ProfileImageId;
    std::int32_t Trophies = 0;
    float BotDifficulty = 0.0f;

    void Serialize(INetworkWriter& writer) const override;
    // Counts are bounded by the bytes left and by the limits above; a repeated level key, a
    // negative count or a short payload throws and leaves the profile as it was.
    void Deserialize(INetworkReader& reader) override;

    // A bot that drives carId at the level of the player's own car, with the player's parts and
    // abilities (new objects: the player's deck is left alone). playerSelectedCar is the car
    // item of playerDeck, as every caller passes it.
    static MatchProfile CreateBotProfile(std::int16_t id, const UniqueId& publicId, const UniqueId& playerSelectedCar,
                                         const UniqueId& flagId, const UniqueId& profileImageId, const UniqueId& carId,
                                         const OwnedDeck& playerDeck, float botDifficulty);
    // "Player" and a number from 100000 to 999998, drawn from the given source, or from the
    // process's own generator when none is given.
    static std::string GenerateName(const std::function<int(int minInclusive, int maxExclusive)>& range = {});
};

}  // namespace torvane
