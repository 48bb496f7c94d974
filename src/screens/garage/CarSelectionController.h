#pragma once

#include "screens/garage/CarSelectionModel.h"
#include "screens/garage/CarSelectionView.h"
#include "screens/garage/ICarSelectionController.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The car selection: every configured car, the focused one's panel, and the equip of an owned
// car on the deck the screen was opened for. A resync returns the selection and the focus to the
// deck's car of the opening.
class CarSelectionController final : public views::AScreenController<CarSelectionView, CarSelectionModel>, public ICarSelectionController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, UniqueId itemId, int deckIndex, GarageNavigation navigation) override;

    void SelectedCarChanged(UniqueId carId);
    void BackClicked();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    CarSelectionModel BuildModel() override;
    void OnModelBuilt() override;
    void SubscribeModel(views::EventHandles& handles) override;

private:
    int _deck = 0;
    bool _upgradeTutorial = false;
    UniqueId _selectedId;
    UniqueId _focusId;
    bool _built = false;
    GarageNavigation _navigation;
};

}  // namespace torvane::screens
