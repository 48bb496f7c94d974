/*
 * Carries reward changes into a PrivateProfile, with one Apply overload for each kind of change it
 * handles. Currency and item changes are written to the profile first and reported to analytics
 * second, so the balances and the item handed over are read after the write. Trophies, daily-chest
 * points and part levels are applied without a report from here.
 */
#include "metagame/profile/ProfileRewardApplyer.h"

#include "foundation/core/Logger.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/IProfileAnalytics.h"

namespace torvane {

namespace {

// Tries a single item type: false means the item is of another type and nothing was touched, which
// lets the caller chain the tries.
template <typename Item>
bool SetLevel(const PrivateProfile::ItemPtr& item, const CarUpgradeChange& change) {
    auto typed = std::dynamic_pointer_cast<Item>(item);
    if (!typed) return false;
    typed->SetCurrentLevel(change.Part(), change.Level());
    return true;
}

}  // namespace

void PrivateProfile::ProfileRewardApplyer::Apply(const CurrencyChange& change) {
    _profile.AddCurrency(change.Soft(), change.Hard());
    // A part of 0 sends no event: a change of 50 soft and 0 hard reports only the soft one.
    if (change.Hard() != 0) _analytics.HardCurrencyVar(change.Hard(), _profile._hardCurrency);
    if (change.Soft() != 0) _analytics.SoftCurrencyVar(change.Soft(), _profile._softCurrency);
}

void PrivateProfile::ProfileRewardApplyer::Apply(const UnlockPointsChange& change) {
    const auto& daily = _profile._chestInventory->GetDailyChest();
    if (!daily) {
        Logger::LogError("ProfileRewardApplyer: {0} unlock points and no daily chest to take them", change.Amount());
        return;
    }
    daily->UpdateUnlockPoints(change.Amount());
}

void PrivateProfile::ProfileRewardApplyer::Apply(const EloChange& change) { _profile.AddTourTrophies(change.TourId(), change.Amount()); }

void PrivateProfile::ProfileRewardApplyer::Apply(const InventoryChange& change) {
    _profile._inventory.Add(change.ItemId(), change.Quantity());
    _analytics.CardsCurrencyVar(_profile._inventory.GetItem(change.ItemId()).get(), change.Quantity());
}

void PrivateProfile::ProfileRewardApplyer::Apply(const CarUpgradeChange& change) {
    const auto item = _profile._inventory.GetItem(change.CarId());
    if (!item) return;
    // The || chain stops at the first type that fits, so at most one level is set; an item of none
    // of these types stays as it is.
    SetLevel<CarData::CarItem>(item, change) || SetLevel<CarEngineData::PartItem>(item, change) ||
        SetLevel<CarBrakingSystemData::PartItem>(item, change) || SetLevel<CarIntakeData::PartItem>(item, change) ||
        SetLevel<CarGearboxData::PartItem>(item, change) || SetLevel<CarSteeringSystemData::PartItem>(item, change) ||
        SetLevel<CarSuspensionData::PartItem>(item, change);
}

}  // namespace torvane
