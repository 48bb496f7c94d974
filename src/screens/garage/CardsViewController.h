#pragma once

#include <memory>

#include "screens/garage/CardsModels.h"
#include "screens/garage/CardsView.h"
#include "screens/garage/ICardsViewController.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The cards screen: lists every item of the selected card's kind, opens the card pop-up on an
// owned card and follows what the pop-up changes (the deck's part, the cards' amounts).
class CardsViewController final : public views::AScreenController<CardsView, CardsModels>, public ICardsViewController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, UniqueId selectedItemId, int deck, GarageNavigation navigation) override;

    void CardClicked(UniqueId itemId);
    void BackClicked();
    const UniqueId& SelectedItemId() const { return _selectedItemId; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    CardsModels BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;

private:
    void Redraw();

    int _deck = 0;
    UniqueId _selectedItemId;
    GarageNavigation _navigation;
    std::shared_ptr<const std::vector<std::shared_ptr<ItemData::BaseItem>>> _items;
};

}  // namespace torvane::screens
