/*
 * Holds the login answer as plain records and names, for each record, the JSON keys its members
 * travel under. The data nests from ProfileResponse to the private profile, and from there to item
 * lists, chests and decks, with one JsonMap specialisation per record.
 * MetagameRules::ProfileAnswer writes the same keys by hand, so a renamed key has to change on
 * both sides.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/OrderedMap.h"
#include "config/json/JsonMapping.h"
#include "config/rewards/CarPartIdentifier.h"
#include "foundation/core/UniqueId.h"
#include "foundation/time/DateTime.h"

namespace torvane {

// The login answer ("metagame.playerHandler.authenticate"). A missing key leaves its field at
// the default: absent for records, lists and optional numbers, empty for texts and maps, 0 or
// false otherwise. Keys are matched exactly, letter case included.
struct ProfileResponse {
    struct Item {
        UniqueId itemId;
        std::int32_t quantity = 0;
    };
    struct Metadata {
        bool isEquipped = false;
        bool isOwned = false;
        bool isNew = false;
    };
    // ProfileAnswer sends a single level per item, under the part name "master".
    struct CarPartMetadata : Metadata {
        // The item's part levels by part name.
        OrderedMap<CarPartIdentifier, std::int32_t> parts;
    };
    // Being in a list is not the same as being owned: isOwned in the metadata tells that, and the
    // metadata itself may be absent.
    struct CarPartResponse : Item {
        std::optional<CarPartMetadata> metadata;
    };
    struct ChestResponse {
        UniqueId id;
        std::int32_t tour = 0;
        std::int32_t unlockPoints = 0;
        // ProfileAnswer sends null for a chest without a lock time. Otherwise it sends the moment
        // as UTC text, even when that moment has already passed.
        std::optional<DateTime> lockedUntil;
        // The server spells the key so.
        std::int32_t avaiableAdAccelerations = 0;
    };
    // ProfileAnswer fills an empty place with a record of the empty id instead of leaving it out.
    // The length of chests is therefore the number of slots, not of chests held, and a dailyChest
    // or freeChest that is present may still stand for none.
    struct ChestsResponse {
        std::optional<ChestResponse> dailyChest;
        std::optional<ChestResponse> freeChest;
        // In slot order.
        std::optional<std::vector<ChestResponse>> chests;
        // Chests granted by rewards, held outside the slots and opened by id. Their tour is the
        // player's highest open tour when the answer is built.
        std::optional<std::vector<ChestResponse>> pendingChests;
    };
    struct ProfileMetadata {
        // Counts the chests won in races; ApplyRace picks the next one from the tutorial list or
        // the cycle by this number.
        std::int32_t ReceivedChests = 0;
    };
    // A deck names a part by id alone; its level and quantity stand in the profile's item list of
    // that kind.
    struct DeckItem {
        UniqueId Id;
    };
    // Unlike the deck of a match profile, this one carries no abilities, power or part levels.
    struct Deck {
        std::optional<DeckItem> Car;
        std::optional<DeckItem> Engine;
        std::optional<DeckItem> BrakingSystem;
        std::optional<DeckItem> Intake;
        std::optional<DeckItem> Gearbox;
        std::optional<DeckItem> SteeringSystem;
        std::optional<DeckItem> Suspension;
    };
    struct PrivateProfile {
        std::string Name;
        // The login secret: never logged.
        UniqueId AccessToken;
        // The id that match profiles pass on to other racers, in place of the token.
        UniqueId PublicId;
        // Best lap time in seconds by track.
        OrderedMap<UniqueId, float> BestTimes;
        // Optional, so that a missing balance can be told from a balance of 0.
        std::optional<std::int32_t> SoftCurrency;
        std::optional<std::int32_t> HardCurrency;
        std::optional<std::vector<CarPartResponse>> Cars;
        std::optional<std::vector<CarPartResponse>> Engines;
        std::optional<std::vector<CarPartResponse>> Intakes;
        std::optional<std::vector<CarPartResponse>> BrakingSystems;
        std::optional<std::vector<CarPartResponse>> Gearboxes;
        std::optional<std::vector<CarPartResponse>> SteeringSystems;
        std::optional<std::vector<CarPartResponse>> Suspensions;
        // Trophies by tour.
        OrderedMap<UniqueId, std::int32_t> TourTrophies;
        // The best trophy total reached, which decides the open tours. It stays when the current
        // total falls.
        std::optional<std::int32_t> MaxTrophies;
        UniqueId FlagId;
        UniqueId ProfileImageId;
        std::optional<ChestsResponse> ChestSlots;
        std::optional<ProfileMetadata> Metadata;
        // A deck's index here is the slot number that Equip takes.
        std::optional<std::vector<Deck>> Decks;
        // The free packs the player has had, each sold once.
        std::vector<UniqueId> ClaimedPacks;
    };

    std::string Code;
    std::string Msg;
    // Absent when the answer carries no profile, so test it before use whatever Code says.
    std::optional<PrivateProfile> Profile;
};

template <>
struct JsonMap<ProfileResponse::Item> {
    using T = ProfileResponse::Item;
    static constexpr auto Fields() { return std::tuple{Field("itemId", &T::itemId), Field("quantity", &T::quantity)}; }
};

template <>
struct JsonMap<ProfileResponse::Metadata> {
    using T = ProfileResponse::Metadata;
    static constexpr auto Fields() {
        return std::tuple{Field("isEquipped", &T::isEquipped), Field("isOwned", &T::isOwned), Field("isNew", &T::isNew)};
    }
};

// The members of the base are listed again because this map covers just what it names. A field
// added to Metadata has to be added here too, and one added to Item also in the map of
// CarPartResponse.
template <>
struct JsonMap<ProfileResponse::CarPartMetadata> {
    using T = ProfileResponse::CarPartMetadata;
    static constexpr auto Fields() {
        return std::tuple{Field("isEquipped", &T::isEquipped), Field("isOwned", &T::isOwned), Field("isNew", &T::isNew),
                          Field("parts", &T::parts)};
    }
};

template <>
struct JsonMap<ProfileResponse::CarPartResponse> {
    using T = ProfileResponse::CarPartResponse;
    static constexpr auto Fields() {
        return std::tuple{Field("itemId", &T::itemId), Field("quantity", &T::quantity), Field("metadata", &T::metadata)};
    }
};

template <>
struct JsonMap<ProfileResponse::ChestResponse> {
    using T = ProfileResponse::ChestResponse;
    static constexpr auto Fields() {
        return std::tuple{Field("id", &T::id), Field("tour", &T::tour), Field("unlockPoints", &T::unlockPoints),
                          Field("lockedUntil", &T::lockedUntil), Field("avaiableAdAccelerations", &T::avaiableAdAccelerations)};
    }
};

template <>
struct JsonMap<ProfileResponse::ChestsResponse> {
    using T = ProfileResponse::ChestsResponse;
    static constexpr auto Fields() {
        return std::tuple{Field("dailyChest", &T::dailyChest), Field("freeChest", &T::freeChest), Field("chests", &T::chests),
                          Field("pendingChests", &T::pendingChests)};
    }
};

template <>
struct JsonMap<ProfileResponse::ProfileMetadata> {
    using T = ProfileResponse::ProfileMetadata;
    static constexpr auto Fields() { return std::tuple{Field("ReceivedChests", &T::ReceivedChests)}; }
};

template <>
struct JsonMap<ProfileResponse::DeckItem> {
    using T = ProfileResponse::DeckItem;
    static constexpr auto Fields() { return std::tuple{Field("Id", &T::Id)}; }
};

template <>
struct JsonMap<ProfileResponse::Deck> {
    using T = ProfileResponse::Deck;
    static constexpr auto Fields() {
        return std::tuple{Field("Car", &T::Car),
                          Field("Engine", &T::Engine),
                          Field("BrakingSystem", &T::BrakingSystem),
                          Field("Intake", &T::Intake),
                          Field("Gearbox", &T::Gearbox),
                          Field("SteeringSystem", &T::SteeringSystem),
                          Field("Suspension", &T::Suspension)};
    }
};

template <>
struct JsonMap<ProfileResponse::PrivateProfile> {
    using T = ProfileResponse::PrivateProfile;
    static constexpr auto Fields() {
        return std::tuple{Field("Name", &T::Name),
                          Field("AccessToken", &T::AccessToken),
                          Field("PublicId", &T::PublicId),
                          Field("BestTimes", &T::BestTimes),
                          Field("SoftCurrency", &T::SoftCurrency),
                          Field("HardCurrency", &T::HardCurrency),
                          Field("Cars", &T::Cars),
                          Field("Engines", &T::Engines),
                          Field("Intakes", &T::Intakes),
                          Field("BrakingSystems", &T::BrakingSystems),
                          Field("Gearboxes", &T::Gearboxes),
                          Field("SteeringSystems", &T::SteeringSystems),
                          Field("Suspensions", &T::Suspensions),
                          Field("TourTrophies", &T::TourTrophies),
                          Field("MaxTrophies", &T::MaxTrophies),
                          Field("FlagId", &T::FlagId),
                          Field("ProfileImageId", &T::ProfileImageId),
                          Field("ChestSlots", &T::ChestSlots),
                          Field("Metadata", &T::Metadata),
                          Field("Decks", &T::Decks),
                          Field("ClaimedPacks", &T::ClaimedPacks)};
    }
};

template <>
struct JsonMap<ProfileResponse> {
    using T = ProfileResponse;
    static constexpr auto Fields() { return std::tuple{Field("Code", &T::Code), Field("Msg", &T::Msg), Field("Profile", &T::Profile)}; }
};

}  // namespace torvane
