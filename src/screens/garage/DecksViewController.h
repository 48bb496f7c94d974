#pragma once

#include <memory>

#include "screens/garage/DecksModel.h"
#include "screens/garage/DecksView.h"
#include "screens/garage/IDecksViewController.h"
#include "screens/garage/UpgradePurchase.h"
#include "views/AScreenController.h"

namespace torvane {
class PrivateProfile;
}

namespace torvane::screens {

// The decks screen: shows the profile's selected deck, switches its car among the owned cars,
// upgrades the car through the store, opens the cards of a slot's kind and selects another
// deck. Every inventory change and every resync shows the deck again. Made shared: an upgrade
// in flight holds it weakly.
class DecksViewController final : public views::AScreenController<DecksView, DecksModel>,
                                  public IDecksViewController,
                                  public std::enable_shared_from_this<DecksViewController> {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, int deck, GarageNavigation navigation) override;
    void Dismiss() override;

    void CardClicked(UniqueId itemId);
    void DeckClicked(int index);
    void PreviousCarClicked() { SwitchCar(-1); }
    void NextCarClicked() { SwitchCar(+1); }
    void CarUpgradeClicked();
    void BackClicked();

    int Deck() const { return _deck; }
    // Upgrades started and not ended yet.
    int UpgradesInFlight() const { return _upgrading; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    DecksModel BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;
    void OnModelBuilt() override;

private:
    void SwitchCar(int step);
    const User::PlayerDeck& ShownDeck(const PrivateProfile& profile) const;
    void UpgradeCar();
    void FinishUpgradeTutorial();
    void RefreshPanels(bool animatePower);
    // The deck's car on the garage's stage, seen through the screen's window on it.
    void ShowStage();
    void AimStage();
    void ShowMessage(const std::string& text);
    static Task<void> RunUpgrade(std::weak_ptr<DecksViewController> self, Task<UpgradeOutcome> upgrade);

    int _deck = 0;
    bool _upgradeTutorial = false;
    int _upgrading = 0;
    bool _closed = false;
    GarageNavigation _navigation;
    std::shared_ptr<views::IViewController> _tutorialBlocker;
};

}  // namespace torvane::screens
