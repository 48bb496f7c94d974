#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/json/JsonMapFwd.h"
#include "config/rewards/Reward.h"
#include "config/store/BuyableInfo.h"
#include "config/store/IBuyable.h"

namespace torvane {

// A record of the virtual-currency store: a price and a reward bundle, injected by id.
class StorePackData final : public Store::IBuyable {
public:
    enum class PackCategory { Soft = 0, Hard = 1, Chest = 2, Offer = 3, NameChange = 4, Subscription = 5, Deck = 6 };

    struct PackConfig {
        static constexpr std::string_view FullTypeName = "StorePackData.PackConfig";

        Store::BuyableInfo _buyInfo;
        std::shared_ptr<const Reward> _reward;

        const Store::BuyableInfo& StoreInfo() const { return _buyInfo; }
        const std::shared_ptr<const Reward>& GetReward() const { return _reward; }
    };

    // The bundle's parts; none (empty) when the config has no reward or no config was injected.
    std::vector<std::shared_ptr<Store::IReward>> Rewards() const override;
    // A pack without a config has no price: a missing-object error naming the pack.
    const Store::BuyableInfo& BuyInfo() const override;
    UniqueId GetUniqueId() const override { return _id; }

    // True when the config carries a reward bundle.
    bool HasRewards() const { return _config && _config->_reward; }

    const std::shared_ptr<const PackConfig>& Config() const { return _config; }
    void ReceiveData(std::shared_ptr<const PackConfig> config) { _config = std::move(config); }

    PackCategory Category() const { return _category; }
    const std::string& Picture() const { return _picture; }
    const std::string& PictureModel() const { return _pictureModel; }
    std::int32_t UIRewardAnimationIndex() const { return _UIRewardAnimationIndex; }
    // The asset's own name.
    const std::string& Name() const { return _name; }
    // The keys as stored, not localised.
    const std::string& Title() const { return _titleKey; }
    const std::string& Description() const { return _descriptionKey; }

private:
    friend struct JsonMap<StorePackData>;

    std::string _name;
    UniqueId _id;
    std::string _titleKey;
    std::string _descriptionKey;
    std::string _picture;
    std::string _pictureModel;
    PackCategory _category = PackCategory::Soft;
    std::int32_t _UIRewardAnimationIndex = 0;
    std::shared_ptr<const PackConfig> _config;
};

template <>
struct EnumNames<StorePackData::PackCategory> {
    using C = StorePackData::PackCategory;
    static constexpr std::array Members{
        std::pair{C::Soft, std::string_view("Soft")},
        std::pair{C::Hard, std::string_view("Hard")},
        std::pair{C::Chest, std::string_view("Chest")},
        std::pair{C::Offer, std::string_view("Offer")},
        std::pair{C::NameChange, std::string_view("NameChange")},
        std::pair{C::Subscription, std::string_view("Subscription")},
        std::pair{C::Deck, std::string_view("Deck")},
    };
};

}  // namespace torvane
