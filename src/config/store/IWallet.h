#pragma once

namespace torvane::Store {

class IBuyable;

// The buyer's balances as the store and the upgrade checks see them.
class IWallet {
public:
    virtual ~IWallet() = default;
    virtual bool HasEnoughHardCurrency(int amount) const = 0;
    virtual bool DebitHardCurrency(int amount) = 0;
    virtual bool HasEnoughSoftCurrency(int amount) const = 0;
    virtual bool DebitSoftCurrency(int amount) = 0;
    // The wallet works out the item price from the buyable.
    virtual bool HasEnoughItemCurrency(const IBuyable& buyable) const = 0;
    virtual bool DebitItemCurrency(const IBuyable& buyable) = 0;
};

}  // namespace torvane::Store
