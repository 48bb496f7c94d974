/*
 * Chooses the payment currency from which prices a buyable has, not from their amounts.
 */
#include "config/store/CurrencyChoice.h"

namespace torvane::Store {

Currency GetBestCurrencyForBuyable(const IBuyable& buyable) {
    const auto& info = buyable.BuyInfo();
    const bool soft = info.SoftCurrency().HasValue();
    const bool hard = info.HardCurrency().HasValue();
    const bool item = info.ItemCurrency().HasValue();
    // Pairs are tested before single currencies, or hard with item would end as plain Item. With
    // all three prices present the result is SoftHard.
    if (hard && soft) return Currency::SoftHard;
    if (hard && item) return Currency::HardItem;
    if (soft && item) return Currency::SoftItem;
    if (item) return Currency::Item;
    if (hard) return Currency::Hard;
    if (soft) return Currency::Soft;
    if (info.IsFree().has_value()) return Currency::Free;
    return Currency::Unknown;
}

}  // namespace torvane::Store
