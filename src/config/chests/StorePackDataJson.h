/*
 * Maps the two halves of a store pack to JSON: the record with its texts, pictures and category,
 * and the separately injected PackConfig with price and reward.
 */
#pragma once

#include "config/chests/StorePackData.h"
#include "config/rewards/ProfileRewardsJson.h"
#include "config/rewards/RewardJson.h"
#include "config/store/BuyableInfoJson.h"

namespace torvane {

template <>
struct JsonMap<StorePackData::PackConfig> {
    using T = StorePackData::PackConfig;
    static constexpr auto Fields() { return std::tuple{Field("buyInfo", &T::_buyInfo), Field("reward", &T::_reward)}; }
};

// _config has no field here because ReceiveData sets it. The members are private and reachable
// only through the friend declaration in StorePackData.
template <>
struct JsonMap<StorePackData> {
    using T = StorePackData;
    static constexpr auto Fields() {
        return std::tuple{Field("name", &T::_name),         Field("id", &T::_id),
                          Field("titleKey", &T::_titleKey), Field("descriptionKey", &T::_descriptionKey),
                          Field("picture", &T::_picture),   Field("pictureModel", &T::_pictureModel),
                          Field("category", &T::_category), Field("UIRewardAnimationIndex", &T::_UIRewardAnimationIndex)};
    }
};

}  // namespace torvane
