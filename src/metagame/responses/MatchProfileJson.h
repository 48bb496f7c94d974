/*
 * Maps a match profile between its JSON form and the MatchProfile records. The profile, its decks
 * and their parts just pair keys with members in Fields(), and the nesting follows from the member
 * types: profile to decks, deck to parts, part to metadata. The part levels have a codec of their
 * own, because JSON holds them as an object and the record holds them as a sorted list of pairs.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "config/OrderedMap.h"
#include "config/json/JsonMapping.h"
#include "net/messages/MatchProfile.h"

namespace torvane {

// The match profile as the metagame's match-found push carries it: an object keyed by the
// field names, a part's levels as {"PartLevels": {"master": 3}}.
template <>
struct JsonCodec<MatchProfile::CarPartMetadata> {
    // Clearing first means that null, or an object without the key, leaves an empty list, and that
    // a reused record keeps nothing from an earlier read. Any other value that is not an object is
    // a type mismatch.
    static void Read(const Json& json, MatchProfile::CarPartMetadata& out) {
        out.PartLevels.clear();
        if (json.is_null()) return;
        if (!json.is_object()) json_detail::TypeMismatch("an object", json);
        const auto found = json.find("PartLevels");
        if (found == json.end()) return;
        OrderedMap<CarPartIdentifier, std::int32_t> levels;
        json_detail::Within("PartLevels", [&] { ReadJsonValue(*found, levels); });
        for (const auto& [part, level] : levels) out.PartLevels.emplace_back(part, level);
        // Sorting by part, then level, makes the list independent of the key order in the JSON.
        std::sort(out.PartLevels.begin(), out.PartLevels.end());
    }
    // A part listed twice keeps its last level, since both entries write the same key.
    static Json Write(const MatchProfile::CarPartMetadata& metadata) {
        Json levels = Json::object();
        for (const auto& [part, level] : metadata.PartLevels) levels[EnumName(part)] = level;
        return Json{{"PartLevels", std::move(levels)}};
    }
};

template <>
struct JsonMap<MatchProfile::CarPart> {
    using T = MatchProfile::CarPart;
    static constexpr auto Fields() { return std::tuple{Field("Id", &T::Id), Field("Metadata", &T::Metadata)}; }
};

template <>
struct JsonMap<MatchProfile::Deck> {
    using T = MatchProfile::Deck;
    static constexpr auto Fields() {
        return std::tuple{Field("Car", &T::Car),
                          Field("Engine", &T::Engine),
                          Field("Intake", &T::Intake),
                          Field("BrakingSystem", &T::BrakingSystem),
                          Field("Gearbox", &T::Gearbox),
                          Field("SteeringSystem", &T::SteeringSystem),
                          Field("Suspension", &T::Suspension),
                          Field("Abilities", &T::Abilities),
                          Field("Power", &T::Power)};
    }
};

template <>
struct JsonMap<MatchProfile> {
    using T = MatchProfile;
    static constexpr auto Fields() {
        return std::tuple{Field("ClientId", &T::ClientId),     Field("PublicId", &T::PublicId),
                          Field("PlayerName", &T::PlayerName), Field("SelectedDeck", &T::SelectedDeck),
                          Field("Decks", &T::Decks),           Field("IsBot", &T::IsBot),
                          Field("FlagId", &T::FlagId),         Field("ProfileImageId", &T::ProfileImageId),
                          Field("Trophies", &T::Trophies),     Field("BotDifficulty", &T::BotDifficulty)};
    }
};

}  // namespace torvane
