#pragma once

#include "config/store/IWallet.h"
#include "metagame/profile/PrivateProfile.h"

namespace torvane {

// The profile's purse: soft and hard currency and the cards of a car, checked and debited on
// the profile. A debit reports the new balances to listeners and to analytics; a refused one
// changes nothing. Amounts below 0 are refused, so that no price raises a balance.
class PrivateProfile::UserWallet final : public Store::IWallet {
public:
    UserWallet(PrivateProfile& profile, IProfileAnalytics& analytics) : _profile(profile), _analytics(analytics) {}

    bool HasEnoughHardCurrency(int amount) const override;
    bool DebitHardCurrency(int amount) override;
    bool HasEnoughSoftCurrency(int amount) const override;
    bool DebitSoftCurrency(int amount) override;
    // Only a part upgrade is paid in cards: those of the car it names. Anything else logs
    // "unkown buyable"; a car the inventory does not hold is logged as well.
    bool HasEnoughItemCurrency(const Store::IBuyable& buyable) const override;
    bool DebitItemCurrency(const Store::IBuyable& buyable) override;

private:
    PrivateProfile& _profile;
    IProfileAnalytics& _analytics;
};

}  // namespace torvane
