/*
 * Keeps currency amounts in a map keyed by shared pointer, so two entries match only if they point
 * to the same record; equal ids are not enough. Lookup, arithmetic and Apply work on that map
 * alone.
 */
#include "config/chests/RewardsData.h"

#include "foundation/core/Exceptions.h"

namespace torvane {

RewardsData::Info::Info(std::vector<Reward> rewards) : _rewards(std::move(rewards)) {
    for (const auto& reward : _rewards) _rewardMap[reward.Currency] = reward.Amount;
}

std::int32_t RewardsData::Info::operator[](const std::shared_ptr<CurrencyItemData>& currency) const {
    const auto found = _rewardMap.find(currency);
    if (found == _rewardMap.end()) throw KeyNotFoundException("The given key was not present in the dictionary.");
    return found->second;
}

// The result has an empty Rewards() array and carries its amounts in RewardMap() only. An amount
// of 7 times 1.5 is 10.5 and becomes 10.
RewardsData::Info RewardsData::Info::operator*(float f) const {
    Info result;
    for (const auto& [currency, amount] : _rewardMap)
        result._rewardMap[currency] = static_cast<std::int32_t>(static_cast<float>(amount) * f);
    return result;
}

RewardsData::Info RewardsData::Info::operator+(const Info& other) const {
    Info result;
    result._rewardMap = _rewardMap;
    // A missing key starts at 0: soft 5 plus soft 3 and hard 2 gives soft 8 and hard 2.
    for (const auto& [currency, amount] : other._rewardMap) result._rewardMap[currency] += amount;
    return result;
}

void RewardsData::Info::Apply() const {
    for (const auto& [currency, amount] : _rewardMap) {
        // Changes the records in place, so a second call adds the amounts again.
        if (currency) currency->SetAmount(currency->Amount() + amount);
    }
}

}  // namespace torvane
