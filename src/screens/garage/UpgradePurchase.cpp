/*
 * Carries one upgrade through two steps, the local store first and the server second. A card read
 * before the purchase supplies the level to buy, its prices and the level to return to. The checks
 * before the first wait change nothing, so up to there a refusal needs no undoing.
 */
#include "screens/garage/UpgradePurchase.h"

#include "config/rewards/ProfileChange.h"
#include "foundation/core/Logger.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/StoreProvider.h"
#include "metagame/store/Store.h"
#include "screens/garage/PartCard.h"

namespace torvane::screens {

namespace {

// Gives back the coins of an upgrade the server refused.
class SoftRefund final : public CurrencyChange {
public:
    explicit SoftRefund(std::int32_t soft) : _soft(soft) {}
    std::int32_t Soft() const override { return _soft; }
    std::int32_t Hard() const override { return 0; }
    // Passes itself on under its own type, which lets the applyer choose the overload for it.
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(*this); }

private:
    std::int32_t _soft;
};

}  // namespace

Task<UpgradeOutcome> UpgradeItem(std::shared_ptr<Store::Store> store, std::shared_ptr<StoreProvider> provider,
                                 std::shared_ptr<PrivateProfile> profile, std::shared_ptr<ItemData::BaseItem> item) {
    if (!store || !provider || !profile || !item) co_return UpgradeOutcome::Refused;
    const auto card = ReadPartCard(*item);
    if (!card || !card->NextLevel) co_return UpgradeOutcome::Refused;
    // Shares the next level, which both the store and the server call use after the item itself
    // has moved on.
    const auto level = card->NextLevel;
    if (store->CanBuy(*level, Store::Currency::Soft) != Store::OrderError::None) co_return UpgradeOutcome::Refused;
    // The store takes no cards for a purchase in coins; they must be there before it is paid.
    if (item->Amount() < card->CardPrice) co_return UpgradeOutcome::Refused;

    const auto result = co_await store->Buy(level, Store::Currency::Soft);
    if (result.first != Store::OrderError::None) {
        Logger::LogWarning("Garage: the upgrade of {0} was refused by the store ({1})", item->GetUniqueId().ToString(),
                           static_cast<int>(result.first));
        co_return UpgradeOutcome::Refused;
    }
    // Reads the amount again after the wait, so cards that arrived meanwhile are kept.
    item->SetAmount(item->Amount() - card->CardPrice);

    const auto error = co_await provider->BuyCarUpgrade(*level, CarPartIdentifier::master);
    if (!error) co_return UpgradeOutcome::Done;
    Logger::LogWarning("Garage: the server refused the upgrade of {0}: {1}", item->GetUniqueId().ToString(), error->ToString());
    // The card still holds the level from before the purchase. With level 3, 10 cards and a card
    // price of 4, the item went to 6 cards and now returns to level 3 and 10 cards.
    SetMasterLevel(*item, card->Level);
    item->SetAmount(item->Amount() + card->CardPrice);
    profile->ApplyReward(SoftRefund(card->SoftPrice));
    co_return UpgradeOutcome::RolledBack;
}

}  // namespace torvane::screens
