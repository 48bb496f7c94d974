#pragma once

#include <memory>
#include <vector>

#include "config/items/ItemData.h"
#include "foundation/core/UniqueId.h"

namespace torvane::screens {

// The items of one part kind, in display order, and the one the deck holds.
struct CardsModels {
    std::shared_ptr<const std::vector<std::shared_ptr<ItemData::BaseItem>>> Items;
    UniqueId SelectedCard;
};

}  // namespace torvane::screens
