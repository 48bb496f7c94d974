/*
 * Ties the game-data records to their JSON keys. Each specialisation lists pairs of a key and a
 * member pointer, and GameConfig is the root whose fields lead to the other records. The strings
 * are the file format: a member can be renamed freely, but a changed string no longer matches
 * existing files. Ranges are not checked here but in GameConfig::Validate.
 */
#pragma once

#include "config/game/GameData.h"
#include "config/items/ItemDataJson.h"

namespace torvane {

// Of these three, Validate checks only secondsPerHard, which must be above 0.
template <>
struct JsonMap<GameData::GlobalInfo> {
    using T = GameData::GlobalInfo;
    static constexpr auto Fields() {
        return std::tuple{Field("secondsPerHard", &T::_secondsPerHard), Field("maxNameChanges", &T::_maxNameChanges),
                          Field("maxLoadouts", &T::_maxLoadouts)};
    }
};

// Chests are given by id, singly or in lists, and not as nested records.
template <>
struct JsonMap<GameData::ChestInfo> {
    using T = GameData::ChestInfo;
    static constexpr auto Fields() {
        return std::tuple{Field("numberOfSlots", &T::_numberOfSlots),
                          Field("dailyChest", &T::_dailyChest),
                          Field("freeChest", &T::_freeChest),
                          Field("chestCycle", &T::_chestCycle),
                          Field("tutorialChests", &T::_tutorialChests),
                          Field("maxDailyUnlockPoints", &T::_maxDailyUnlockPoints),
                          Field("minDailyUnlockPoints", &T::_minDailyUnlockPoints)};
    }
};

// Neither the vector type nor Validate fixes the length of the two lists, so a reader has to
// compare its index with the size.
template <>
struct JsonMap<GameData::AbilityConfig> {
    using T = GameData::AbilityConfig;
    static constexpr auto Fields() {
        return std::tuple{Field("enabled", &T::_enabled),
                          Field("chargePerSecondPerPosition", &T::_chargePerSecondPerPosition),
                          Field("chargePerSecondOfDrift", &T::_chargePerSecondOfDrift),
                          Field("chargePerSecondOfBrake", &T::_chargePerSecondOfBrake),
                          Field("chargePerSecondOfSlipstreaming", &T::_chargePerSecondOfSlipstreaming),
                          Field("chargePerOvertake", &T::_chargePerOvertake)};
    }
};

// When enabled is true, Validate checks every other value here except minSpeed.
template <>
struct JsonMap<GameData::SlipStreamingConfig> {
    using T = GameData::SlipStreamingConfig;
    static constexpr auto Fields() {
        return std::tuple{Field("enabled", &T::_enabled),   Field("minWidth", &T::_minWidth), Field("maxWidth", &T::_maxWidth),
                          Field("lifeTime", &T::_lifeTime), Field("minSpeed", &T::_minSpeed), Field("bonus", &T::_bonus),
                          Field("minBonus", &T::_minBonus)};
    }
};

// The ability and slipStreaming members are pointers and can be null; Validate skips the
// slipstream checks for a mode without that record.
template <>
struct JsonMap<GameData::GameModeInfo> {
    using T = GameData::GameModeInfo;
    static constexpr auto Fields() {
        return std::tuple{Field("laps", &T::_laps), Field("maxPlayers", &T::_maxPlayers), Field("ability", &T::ability),
                          Field("slipStreaming", &T::_slipStreaming)};
    }
};

// Validate accepts an initialLevel of 0 and refuses a negative one; it does not look at the costs.
template <>
struct JsonMap<GameData::RarityItem> {
    using T = GameData::RarityItem;
    static constexpr auto Fields() {
        return std::tuple{Field("initialLevel", &T::_initialLevel), Field("softCost", &T::_softCost), Field("hardCost", &T::_hardCost)};
    }
};

// The modes and rarity tables are keyed by enumeration values, and Validate requires an entry for
// each named value.
template <>
struct JsonMap<GameData::GameConfig> {
    using T = GameData::GameConfig;
    static constexpr auto Fields() {
        return std::tuple{Field("global", &T::_global), Field("chest", &T::_chest), Field("modes", &T::_modes),
                          Field("rarity", &T::_rarity)};
    }
};

}  // namespace torvane
