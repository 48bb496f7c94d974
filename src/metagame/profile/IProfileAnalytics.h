#pragma once

#include <cstdint>

#include "config/chests/ChestData.h"
#include "config/items/ItemData.h"
#include "config/rewards/Reward.h"

namespace torvane {

class ConfigDatabase;

// The game's analytics as the profile, its wallet and its chests report to them; the device
// services implement it. Each call sends one event and returns nothing.
class IProfileAnalytics {
public:
    virtual ~IProfileAnalytics() = default;
    virtual void HardCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) = 0;
    virtual void SoftCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) = 0;
    // item: none when the inventory holds no item of the change's id.
    virtual void CardsCurrencyVar(const ItemData::BaseItem* item, std::int32_t delta) = 0;
    virtual void ChestReceived(const ChestData::Item& chest) = 0;
    virtual void StartUnlockingChest(const ChestData::Item& chest) = 0;
    virtual void OpenChest(const ChestData::Item& chest, const Reward& reward, const ConfigDatabase& config) = 0;
};

class NullProfileAnalytics final : public IProfileAnalytics {
public:
    void HardCurrencyVar(std::int32_t, std::int32_t) override {}
    void SoftCurrencyVar(std::int32_t, std::int32_t) override {}
    void CardsCurrencyVar(const ItemData::BaseItem*, std::int32_t) override {}
    void ChestReceived(const ChestData::Item&) override {}
    void StartUnlockingChest(const ChestData::Item&) override {}
    void OpenChest(const ChestData::Item&, const Reward&, const ConfigDatabase&) override {}
};

}  // namespace torvane
