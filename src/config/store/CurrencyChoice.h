#pragma once

#include "config/store/Currency.h"
#include "config/store/IBuyable.h"

namespace torvane::Store {

// The currency a purchase uses when the caller names none: by which prices are present
// (a price of 0 counts), soft and hard first, the free flag last.
Currency GetBestCurrencyForBuyable(const IBuyable& buyable);

}  // namespace torvane::Store
