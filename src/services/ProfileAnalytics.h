/*
 * Adapts IProfileAnalytics to ITorvaneAnalytics, with no state besides the shared pointer it
 * forwards to.
 */
#pragma once

#include <memory>

#include "metagame/profile/IProfileAnalytics.h"
#include "services/TorvaneAnalytics.h"

namespace torvane {

// The profile's, wallet's and chests' analytics calls handed on to the game's analytics
// vocabulary.
class ProfileAnalytics final : public IProfileAnalytics {
public:
    // The pointer must not be null: the methods use it without a check.
    explicit ProfileAnalytics(std::shared_ptr<ITorvaneAnalytics> analytics) : _analytics(std::move(analytics)) {}

    void HardCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) override;
    void SoftCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) override;
    void CardsCurrencyVar(const ItemData::BaseItem* item, std::int32_t delta) override;
    void ChestReceived(const ChestData::Item& chest) override;
    void StartUnlockingChest(const ChestData::Item& chest) override;
    void OpenChest(const ChestData::Item& chest, const Reward& reward, const ConfigDatabase& config) override;

private:
    // Shared ownership keeps the receiver alive at least as long as this adapter.
    std::shared_ptr<ITorvaneAnalytics> _analytics;
};

}  // namespace torvane
