/*
 * Checks prices against the profile's balances and takes them off. Each debit first asks its
 * matching HasEnough method and returns false before touching anything if that refuses. Soft and
 * hard currency are plain numbers on the profile, while item currency is the card amount of the
 * car that an upgrade names, found through the inventory.
 */
#include "metagame/profile/UserWallet.h"

#include "config/cars/ACarPartConfig.h"
#include "foundation/core/Logger.h"
#include "metagame/profile/IProfileAnalytics.h"

namespace torvane {

namespace {

// Null covers both an id the inventory lacks and an item that is no car.
std::shared_ptr<CarData::CarItem> CarPaying(const User::PlayerInventory& inventory, const ACarPartConfig::UpgradeLevel& upgrade) {
    auto item = inventory.GetItem(upgrade.CarId());
    auto car = std::dynamic_pointer_cast<CarData::CarItem>(item);
    if (!car)
        Logger::LogError("UserWallet: the upgrade {0} names {1}, which is no car of the inventory", upgrade.GetUniqueId(), upgrade.CarId());
    return car;
}

}  // namespace

// Without the test for amounts below 0, a debit of -5 would pass the comparison and add 5.
bool PrivateProfile::UserWallet::HasEnoughHardCurrency(int amount) const { return amount >= 0 && _profile._hardCurrency >= amount; }

bool PrivateProfile::UserWallet::DebitHardCurrency(int amount) {
    if (!HasEnoughHardCurrency(amount)) return false;
    _profile._hardCurrency -= amount;
    // Listeners get both new balances, then the signed changes: a debit of 30 from 100 hard passes
    // 70 as the balance and -30 as the change.
    _profile.OnCurrencyChanged.Invoke(_profile._softCurrency, _profile._hardCurrency, 0, -amount);
    _analytics.HardCurrencyVar(-amount, _profile._hardCurrency);
    return true;
}

bool PrivateProfile::UserWallet::HasEnoughSoftCurrency(int amount) const { return amount >= 0 && _profile._softCurrency >= amount; }

bool PrivateProfile::UserWallet::DebitSoftCurrency(int amount) {
    if (!HasEnoughSoftCurrency(amount)) return false;
    _profile._softCurrency -= amount;
    _profile.OnCurrencyChanged.Invoke(_profile._softCurrency, _profile._hardCurrency, -amount, 0);
    _analytics.SoftCurrencyVar(-amount, _profile._softCurrency);
    return true;
}

bool PrivateProfile::UserWallet::HasEnoughItemCurrency(const Store::IBuyable& buyable) const {
    const auto* upgrade = dynamic_cast<const ACarPartConfig::UpgradeLevel*>(&buyable);
    if (!upgrade) {
        Logger::LogError("unkown buyable");
        return false;
    }
    const auto car = CarPaying(_profile._inventory, *upgrade);
    const int price = upgrade->BuyInfo().ItemCurrency().Value();
    // The car is tested first, since it may be null here.
    return car && price >= 0 && car->Amount() >= price;
}

bool PrivateProfile::UserWallet::DebitItemCurrency(const Store::IBuyable& buyable) {
    if (!HasEnoughItemCurrency(buyable)) return false;
    // The reference cast would throw on another type, but the check above has already passed the
    // same cast.
    const auto& upgrade = dynamic_cast<const ACarPartConfig::UpgradeLevel&>(buyable);
    const auto car = _profile._inventory.GetItem<CarData::CarItem>(upgrade.CarId());
    const int price = upgrade.BuyInfo().ItemCurrency().Value();
    car->SetAmount(car->Amount() - price);
    _analytics.CardsCurrencyVar(car.get(), -price);
    return true;
}

}  // namespace torvane
