#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "config/chests/StorePackData.h"
#include "foundation/core/UniqueId.h"
#include "foundation/tasks/Task.h"
#include "screens/store/IStoreController.h"
#include "screens/store/StoreModel.h"
#include "screens/store/StoreView.h"
#include "views/AScreenController.h"

namespace torvane {
class PrivateProfile;
}

namespace torvane::screens {

// The store screen: lists the configured packs and buys the one tapped. The store takes the
// price and grants the pack at once; the server is then told with the buy-pack route, without
// waiting for its answer, and the tile flashes. A purchase the store refuses ends in an
// information pop-up and changes nothing. Made shared: a purchase holds it weakly.
class StoreController final : public views::AScreenController<StoreView, StoreModel>,
                              public IStoreController,
                              public std::enable_shared_from_this<StoreController> {
public:
    static constexpr std::string_view NoCurrencyTitleKey = "store.no_currency_title";
    static constexpr std::string_view NoCurrencyMessageKey = "store.no_currency_message";
    static constexpr std::string_view PurchaseFailTitleKey = "store.purchase_fail_title";
    static constexpr std::string_view PurchaseFailMessageKey = "store.purchase_fail_message";
    // The fade into the home screen, as every return to the menu has it.
    static constexpr float HomeFade = 0.25f;

    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context) override;

    void OnClick(PackItem& item);
    void Back();

    // The price by the currency the store picks for the pack: an amount and its icon, "FREE",
    // or nothing.
    static std::string GetFormattedPrice(const StorePackData& pack);
    // The amount of the pack's currency for a coin or gem pack, "Pack" for the others.
    static std::string GetFormattedTitle(const StorePackData& pack);
    // What the player lacks of the pack's price, in the highlight colour with its icon.
    static std::string GetCurrencyDiff(const StorePackData& pack, const PrivateProfile& profile);

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    StoreModel BuildModel() override;

private:
    static Task<void> Buy(std::weak_ptr<StoreController> self, UniqueId packId);
    void ShowInfo(const std::string& title, const std::string& message);
    std::string Localized(std::string_view key, const std::string& argument = {}) const;
};

}  // namespace torvane::screens
