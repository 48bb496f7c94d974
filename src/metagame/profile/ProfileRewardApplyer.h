#pragma once

#include "config/rewards/ProfileChange.h"
#include "metagame/profile/PrivateProfile.h"

namespace torvane {

// Turns each kind of profile change into a change of the profile: currency, daily-chest
// points, trophies, cards and part levels; the other kinds do nothing. A level change does
// not recompute the decks holding the item.
class PrivateProfile::ProfileRewardApplyer final : public ChangeApplyer {
public:
    ProfileRewardApplyer(PrivateProfile& profile, IProfileAnalytics& analytics) : _profile(profile), _analytics(analytics) {}

    void Apply(const CurrencyChange& change) override;
    // Both quest points and daily-chest points land on the daily chest; without one they are
    // logged and dropped.
    void Apply(const UnlockPointsChange& change) override;
    void Apply(const NameChange&) override {}
    void Apply(const XpChange&) override {}
    void Apply(const ScoreChange&) override {}
    void Apply(const EloChange& change) override;
    void Apply(const InventoryChange& change) override;
    void Apply(const CarUpgradeChange& change) override;
    void Apply(const ChestChange&) override {}
    void Apply(const LoadoutChange&) override {}

private:
    PrivateProfile& _profile;
    IProfileAnalytics& _analytics;
};

}  // namespace torvane
