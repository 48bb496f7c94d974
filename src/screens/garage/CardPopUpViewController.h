#pragma once

#include <memory>

#include "screens/garage/CardPopUpView.h"
#include "screens/garage/ICardsViewController.h"
#include "screens/garage/UpgradePurchase.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The card pop-up: equips its card on the cards screen's deck and upgrades it through the
// store, then shows it again. Closes only itself. Made shared: an upgrade in flight holds it weakly.
class CardPopUpViewController final : public views::AScreenController<CardPopUpView, CardPopUpModel>,
                                      public ICardPopUpController,
                                      public std::enable_shared_from_this<CardPopUpViewController> {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, UniqueId cardId, int deck) override;
    void Dismiss() override;

    void Close();
    void Equip(UniqueId cardId);
    void Upgrade(UniqueId cardId);
    bool Upgrading() const { return _upgrading; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    CardPopUpModel BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;

private:
    void Redraw();
    static Task<void> RunUpgrade(std::weak_ptr<CardPopUpViewController> self, Task<UpgradeOutcome> upgrade);

    int _deck = 0;
    UniqueId _cardId;
    bool _upgrading = false;
    bool _closed = false;
};

}  // namespace torvane::screens
