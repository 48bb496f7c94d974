/*
 * Maps the JSON keys of a price record to its fields, which are optional and so can show that a
 * price was not given. The discount has no key: it is attached in code through SetDiscount.
 */
#pragma once

#include "config/json/JsonMapping.h"
#include "config/store/BuyableInfo.h"

namespace torvane {

template <>
struct JsonMap<Store::BuyableInfo> {
    using T = Store::BuyableInfo;
    static constexpr auto Fields() {
        return std::tuple{
            Field("softCurrencyCost", &T::_softCurrencyCost),
            Field("hardCurrencyCost", &T::_hardCurrencyCost),
            Field("itemCurrencyCost", &T::_itemCurrencyCost),
            Field("isFree", &T::_isFree),
            Field("deliveryTimeSeconds", &T::_deliveryTimeSeconds),
            Field("originalHardCurrencyCost", &T::_originalHardCurrencyCost),
            Field("originalSoftCurrencyCost", &T::_originalSoftCurrencyCost),
            Field("valueRatio", &T::_valueRatio),
        };
    }
};

}  // namespace torvane
