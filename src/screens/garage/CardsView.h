#pragma once

#include <string_view>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"
#include "screens/garage/CardItem.h"
#include "screens/garage/CardsModels.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// Every item of one part kind as cards, owned or not, the deck's marked equipped, with the
// count of those owned. Cards once made serve every later set-up; Cards() holds the shown ones
// first, then any left over from a longer list, hidden.
class CardsView final : public views::AView<CardsModels> {
public:
    static constexpr std::string_view kClassName = "CardsView";

    void Setup(const CardsModels& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void BackClicked() { OnBackClicked.Invoke(); }

    const std::vector<CardItem*>& Cards() const { return _cardItems; }
    const platform::ui::Text& ItemsFound() const { return *_itemsFound; }
    const platform::ui::Text& PartName() const { return *_partName; }

    platform::engine::Event<UniqueId> OnCardClicked;
    platform::engine::Event<> OnBackClicked;

protected:
    void OnAttached() override;

private:
    std::shared_ptr<const platform::ui::UiTemplate> _cardTemplate;
    platform::ui::RectTransform* cardsContent = nullptr;
    platform::ui::Text* _partName = nullptr;
    platform::ui::Text* _itemsFound = nullptr;
    std::vector<CardItem*> _cardItems;
};

}  // namespace torvane::screens
