#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "config/items/CurrencyItemData.h"

namespace torvane {

// A small authored table of currency amounts.
class RewardsData {
public:
    class Info {
    public:
        struct Reward {
            std::shared_ptr<CurrencyItemData> Currency;
            std::int32_t Amount = 0;
        };

        Info() = default;
        // The map follows the array; a later entry for a currency overwrites an earlier one.
        explicit Info(std::vector<Reward> rewards);

        const std::vector<Reward>& Rewards() const { return _rewards; }
        // A currency not in the map is a key-not-found error.
        std::int32_t operator[](const std::shared_ptr<CurrencyItemData>& currency) const;
        void Set(const std::shared_ptr<CurrencyItemData>& currency, std::int32_t amount) { _rewardMap[currency] = amount; }
        const std::map<std::shared_ptr<CurrencyItemData>, std::int32_t>& RewardMap() const { return _rewardMap; }

        // Each amount times f in single precision, truncated toward zero.
        Info operator*(float f) const;
        // The left entries, then each right entry added to the one present or taken as it is.
        Info operator+(const Info& other) const;
        // Adds each amount to its currency record's amount.
        void Apply() const;

    private:
        std::vector<Reward> _rewards;
        std::map<std::shared_ptr<CurrencyItemData>, std::int32_t> _rewardMap;
    };

    const Info& Reward() const { return _reward; }
    Info& Reward() { return _reward; }

private:
    Info _reward;
};

}  // namespace torvane
