/*
 * Ties the JSON keys of each reward class to its fields. Every specialisation offers Fields(), a
 * tuple of key and member-pointer pairs built from private or protected members, which the friend
 * declarations in the reward classes permit. A specialisation must be seen before its first use,
 * so code that maps these classes to or from JSON has to include this header.
 */
#pragma once

#include "config/json/JsonMapping.h"
#include "config/rewards/ProfileRewards.h"

namespace torvane {

template <>
struct JsonMap<CurrencyReward> {
    // The key strings are the data format: renaming a member is free, but changing a key breaks
    // agreement with existing JSON.
    static constexpr auto Fields() { return std::tuple{Field("soft", &CurrencyReward::_soft), Field("hard", &CurrencyReward::_hard)}; }
};

template <>
struct JsonMap<QuestPointsReward> {
    static constexpr auto Fields() { return std::tuple{Field("amount", &QuestPointsReward::_amount)}; }
};

// Has the same single key as the quest points, so the JSON object does not show its kind; the
// field that holds it does.
template <>
struct JsonMap<DailyChestUnlockPointsReward> {
    static constexpr auto Fields() { return std::tuple{Field("amount", &DailyChestUnlockPointsReward::_amount)}; }
};

template <>
struct JsonMap<NameChangeReward> {
    static constexpr auto Fields() { return std::tuple{Field("amount", &NameChangeReward::_amount)}; }
};

template <>
struct JsonMap<XpReward> {
    static constexpr auto Fields() { return std::tuple{Field("amount", &XpReward::_amount)}; }
};

template <>
struct JsonMap<ScoreReward> {
    static constexpr auto Fields() { return std::tuple{Field("amount", &ScoreReward::_amount)}; }
};

template <>
struct JsonMap<EloReward> {
    static constexpr auto Fields() { return std::tuple{Field("amount", &EloReward::_amount), Field("tourId", &EloReward::_tourId)}; }
};

template <>
struct JsonMap<InventoryReward> {
    static constexpr auto Fields() {
        return std::tuple{Field("quantity", &InventoryReward::_quantity), Field("itemId", &InventoryReward::_itemId)};
    }
};

template <>
struct JsonMap<CarReward> {
    // Reuses the base mapping because only that one is a friend of InventoryReward. Its member
    // pointers also work on a CarReward, which derives from it.
    static constexpr auto Fields() { return JsonMap<InventoryReward>::Fields(); }
};

template <>
struct JsonMap<CarUpgradeReward> {
    static constexpr auto Fields() {
        return std::tuple{Field("carId", &CarUpgradeReward::_carId), Field("part", &CarUpgradeReward::_part),
                          Field("level", &CarUpgradeReward::_level)};
    }
};

template <>
struct JsonMap<ChestReward> {
    static constexpr auto Fields() { return std::tuple{Field("id", &ChestReward::_id)}; }
};

template <>
struct JsonMap<LoadoutReward> {
    static constexpr auto Fields() { return std::tuple{Field("slot", &LoadoutReward::_slot)}; }
};

}  // namespace torvane
