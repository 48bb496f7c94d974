#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "config/store/IDiscount.h"

namespace torvane::Store {

// A price as read: the stored optional cost together with the buyable's discount.
class CurrencyValue {
public:
    CurrencyValue() = default;
    CurrencyValue(std::optional<std::int32_t> value, std::shared_ptr<const IDiscount> discount)
        : _value(value), _discount(std::move(discount)) {}

    const std::optional<std::int32_t>& RawValue() const { return _value; }
    const std::shared_ptr<const IDiscount>& Discount() const { return _discount; }
    bool HasValue() const { return _value.has_value(); }
    // The cost, 0 when absent.
    std::int32_t OriginalValue() const { return _value.value_or(0); }
    // The cost after the discount; every check and debit of a price uses it.
    std::int32_t Value() const { return _discount ? _discount->Apply(OriginalValue()) : OriginalValue(); }

private:
    std::optional<std::int32_t> _value;
    std::shared_ptr<const IDiscount> _discount;
};

}  // namespace torvane::Store
