#pragma once

#include <any>
#include <cstdint>

#include "config/store/IBuyable.h"
#include "config/store/IWallet.h"
#include "foundation/core/TimeSpan.h"
#include "foundation/core/UniqueId.h"

namespace torvane::Store {

class OrderCollection;

// What the store asks of the one who buys.
class IBuyer {
public:
    virtual ~IBuyer() = default;
    virtual UniqueId Id() const = 0;
    virtual IWallet& Wallet() = 0;
    // Whether deliveries are sped up.
    virtual bool HasVip() const = 0;
    virtual OrderCollection& Orders() = 0;
    // The hard-currency cost of skipping the rest of a delivery.
    virtual std::int32_t GetSkipDeliveryCost(TimeSpan remaining) const = 0;
    // Grants the buyable's rewards.
    virtual void Buy(const IBuyable& buyable) = 0;
    virtual float VipSpeedMultiplier() const = 0;
    // The buyer's own veto, with a reason of its choosing.
    virtual bool CanBuy(const IBuyable& buyable, std::any& reason) const = 0;
    // Seconds: a VIP remaining time at or below it counts as zero.
    virtual std::int32_t MinTimeToClaim() const = 0;
    virtual std::int32_t StateHash() const = 0;
};

}  // namespace torvane::Store
