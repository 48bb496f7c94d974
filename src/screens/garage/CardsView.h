#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"
#include "screens/garage/CardItem.h"
#include "screens/garage/CardsModels.h"
#include "views/AView.h"

namespace torvane::platform::engine {
class Entity;
}

namespace torvane::platform::ui {
class RecycledListView;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// Every item of one part kind as cards, owned or not, the deck's marked equipped, with the
// count of those owned. The cards stand in a recycled grid: rows of as many cards as the width
// holds, made only for the rows in view and handed on to the rows scrolled in, so that a kind
// of sixty items opens with the cards of a screenful.
class CardsView final : public views::AView<CardsModels> {
public:
    static constexpr std::string_view kClassName = "CardsView";
    static constexpr std::string_view kRowTemplate = "CardsRow";
    // Canvas units: a card's cell and the gap around it.
    static constexpr float kCardWidth = 150.0f;
    static constexpr float kCardHeight = 200.0f;
    static constexpr float kSpacing = 10.0f;

    void Setup(const CardsModels& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void BackClicked() { OnBackClicked.Invoke(); }
    int Columns() const { return _columns; }
    const platform::ui::RecycledListView& Grid() const { return *_grid; }
    const platform::ui::Text& ItemsFound() const { return *_itemsFound; }
    const platform::ui::Text& PartName() const { return *_partName; }

    platform::engine::Event<UniqueId> OnCardClicked;
    platform::engine::Event<> OnBackClicked;

protected:
    void OnAttached() override;

private:
    void BindRow(const platform::ui::UiInstance& row, int index);

    std::shared_ptr<const platform::ui::UiTemplate> _cardTemplate;
    platform::ui::RectTransform* cardsContent = nullptr;
    platform::ui::RecycledListView* _grid = nullptr;
    platform::ui::Text* _partName = nullptr;
    platform::ui::Text* _itemsFound = nullptr;
    CardsModels _model;
    int _columns = 1;
    // The cards of each grid row, made once per row.
    std::unordered_map<const platform::engine::Entity*, std::vector<CardItem*>> _rowCards;
};

}  // namespace torvane::screens
