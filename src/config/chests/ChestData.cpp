/*
 * Looks up a drop row's columns by rarity and turns its fractional quantities into whole bounds.
 * Minimum and maximum start from the same GetQuantityByRarity value and differ only in rounding: a
 * stored 2.3 gives 2 and 3, while 4.0 gives 4 for both.
 */
#include "config/chests/ChestData.h"

#include <cmath>

namespace torvane {

std::int32_t ChestData::ChestRewards::MinCarsQuantity() const { return static_cast<std::int32_t>(std::floor(_carsQuantity)); }

float ChestData::ChestRewards::GetQuantityByRarity(ItemData::Rarity rarity) const {
    switch (rarity) {
        case ItemData::Rarity::Common: return _commonQuantity;
        case ItemData::Rarity::Rare: return _rareQuantity;
        case ItemData::Rarity::Epic: return _epicQuantity;
        case ItemData::Rarity::Legendary: return _legendaryQuantity;
    }
    // Reached for a rarity without a case above; the minimum and maximum built on it are then 0
    // too.
    return 0.0f;
}

std::int32_t ChestData::ChestRewards::GetMinQuantityByRarity(ItemData::Rarity rarity) const {
    return static_cast<std::int32_t>(std::floor(GetQuantityByRarity(rarity)));
}

std::int32_t ChestData::ChestRewards::GetMaxQuantityByRarity(ItemData::Rarity rarity) const {
    return static_cast<std::int32_t>(std::ceil(GetQuantityByRarity(rarity)));
}

std::int32_t ChestData::ChestRewards::GetStacksByRarity(ItemData::Rarity rarity) const {
    switch (rarity) {
        case ItemData::Rarity::Common: return _commonStacks;
        case ItemData::Rarity::Rare: return _rareStacks;
        case ItemData::Rarity::Epic: return _epicStacks;
        case ItemData::Rarity::Legendary: return _legendaryStacks;
    }
    return 0;
}

}  // namespace torvane
