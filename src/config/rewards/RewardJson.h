/*
 * Maps the keys of a reward bundle to its fields; the nested objects use the mappings of the
 * included header. The order here is separate from the order in which Rewards() lists the parts.
 */
#pragma once

#include "config/rewards/ProfileRewardsJson.h"
#include "config/rewards/Reward.h"

namespace torvane {

template <>
struct JsonMap<Reward> {
    using T = Reward;
    static constexpr auto Fields() {
        return std::tuple{Field("currency", &T::_currency),     Field("questChestPoints", &T::_questChestPoints),
                          Field("nameChange", &T::_nameChange), Field("xp", &T::_xp),
                          Field("cards", &T::_cards),           Field("chests", &T::_chests),
                          Field("loadout", &T::_loadout),       Field("dailyChestUnlockPointsReward", &T::_dailyChestUnlockPointsReward)};
    }
};

}  // namespace torvane
