/*
 * Keeps the prices of one buyable as optional numbers, so that an absent price stays distinct from
 * a price of 0. The current-price getters pair a stored cost with the discount set at that moment,
 * and the reduction is worked out only when CurrencyValue::Value() is called. The stored costs
 * themselves are not changed by a discount.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "config/json/JsonMapFwd.h"
#include "config/store/CurrencyValue.h"
#include "config/store/IDiscount.h"

namespace torvane::Store {

// The price record of one buyable, filled from the configuration files.
class BuyableInfo {
public:
    BuyableInfo() = default;
    // The delivery time comes before the free flag here, though the fields are declared the other
    // way round. The original costs, value ratio and discount stay empty.
    BuyableInfo(std::optional<std::int32_t> softCurrencyCost, std::optional<std::int32_t> hardCurrencyCost,
                std::optional<std::int32_t> itemCurrencyCost, std::optional<std::int32_t> deliveryTimeSeconds, std::optional<bool> isFree)
        : _softCurrencyCost(softCurrencyCost),
          _hardCurrencyCost(hardCurrencyCost),
          _itemCurrencyCost(itemCurrencyCost),
          _isFree(isFree),
          _deliveryTimeSeconds(deliveryTimeSeconds) {}

    // With a cost of 100 and a SimpleDiscount of 0.25, Value() gives 75 and OriginalValue() still
    // 100. A value already handed out keeps its discount when SetDiscount is called later.
    CurrencyValue SoftCurrency() const { return {_softCurrencyCost, _discount}; }
    CurrencyValue HardCurrency() const { return {_hardCurrencyCost, _discount}; }
    CurrencyValue ItemCurrency() const { return {_itemCurrencyCost, _discount}; }
    // Passes no discount, so the original price reads the same whatever discount is set.
    CurrencyValue OriginalSoftCurrency() const { return {_originalSoftCurrencyCost, nullptr}; }
    CurrencyValue OriginalHardCurrency() const { return {_originalHardCurrencyCost, nullptr}; }
    const std::optional<bool>& IsFree() const { return _isFree; }
    std::chrono::seconds DeliveryTime() const { return std::chrono::seconds(_deliveryTimeSeconds.value_or(0)); }
    // Claimed by the store the moment it is delivered.
    bool AutoClaim() const { return !_deliveryTimeSeconds || *_deliveryTimeSeconds == 0; }

    const std::optional<float>& ValueRatio() const { return _valueRatio; }
    void SetValueRatio(std::optional<float> value) { _valueRatio = value; }

    const std::shared_ptr<const IDiscount>& Discount() const { return _discount; }
    void SetDiscount(std::shared_ptr<const IDiscount> discount) { _discount = std::move(discount); }

private:
    friend struct torvane::JsonMap<BuyableInfo>;

    std::optional<std::int32_t> _softCurrencyCost;
    std::optional<std::int32_t> _hardCurrencyCost;
    std::optional<std::int32_t> _itemCurrencyCost;
    std::optional<bool> _isFree;
    std::optional<std::int32_t> _deliveryTimeSeconds;
    std::optional<std::int32_t> _originalHardCurrencyCost;
    std::optional<std::int32_t> _originalSoftCurrencyCost;
    std::optional<float> _valueRatio;
    std::shared_ptr<const IDiscount> _discount;
};

}  // namespace torvane::Store
