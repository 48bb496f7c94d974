#pragma once

#include <memory>
#include <vector>

#include "config/store/BuyableInfo.h"
#include "config/store/IReward.h"
#include "foundation/core/UniqueId.h"

namespace torvane::Store {

// Something the virtual-currency store sells: store packs and upgrade levels.
class IBuyable : public IUniquelyIdentified {
public:
    // What buying it grants; every call builds the sequence anew from the current fields.
    virtual std::vector<std::shared_ptr<IReward>> Rewards() const = 0;
    virtual const BuyableInfo& BuyInfo() const = 0;
};

}  // namespace torvane::Store
