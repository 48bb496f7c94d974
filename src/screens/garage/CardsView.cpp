/*
 * Lays the items out in rows of cards and fills a row when the grid asks for it. Setup stores the
 * model, works out how many columns fit and gives the grid a row count. BindRow reads _model and
 * _columns, so both must be set before SetItemCount. Clicks leave through the view's events.
 */
#include "screens/garage/CardsView.h"

#include <algorithm>
#include <stdexcept>

#include "config/Localization.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecycledListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/garage/PartCard.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void CardsView::OnAttached() {
    views::ViewBinder(instance()).Bind("cardsContent", cardsContent).Bind("_partName", _partName).Bind("_itemsFound", _itemsFound).Check();
    _grid = cardsContent->GetComponent<platform::ui::RecycledListView>();
    if (!_grid) throw std::logic_error("CardsView: cardsContent holds no RecycledListView");
    _grid->rowHeight = kCardHeight;
    _grid->spacing = kSpacing;
    _grid->bindRow = [this](const platform::ui::UiInstance& row, int index) { BindRow(row, index); };
    _cardTemplate = platform::ui::UiTemplate::LoadOrThrow(CardItem::kTemplateName);
    OnClick("_backButton", [this] { BackClicked(); });
}

void CardsView::Setup(const CardsModels& model) {
    // Compares the list pointers, not their contents: a redraw with the same list keeps the scroll
    // position, and a new list goes back to the top.
    const bool otherList = model.Items != _model.Items;
    _model = model;
    const auto& items = model.Items ? *model.Items : std::vector<std::shared_ptr<ItemData::BaseItem>>{};
    std::string partName;
    int owned = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& item = *items[i];
        // The items share one kind, so the first names the screen; an empty list leaves the name
        // empty.
        if (i == 0) {
            if (const auto card = ReadPartCard(item)) partName = LocalizedText(PartKindKey(card->Kind));
        }
        if (item.Owned()) ++owned;
        ClearNewAndFirstTime(item);
    }
    _partName->SetText(partName);
    _itemsFound->SetText(std::to_string(owned) + "/" + std::to_string(items.size()));

    const float width = cardsContent->rect().width;
    // The last card in a row needs no gap, hence the spacing added to the width: 800 units give
    // 810 / 160, so 5 columns. The minimum of 1 keeps the row count below from dividing by zero.
    _columns = std::max(1, static_cast<int>((width + kSpacing) / (kCardWidth + kSpacing)));
    const int count = static_cast<int>(items.size());
    // Rounds up so that a part-filled row counts: 61 items in 5 columns make 13 rows.
    _grid->SetItemCount((count + _columns - 1) / _columns);
    if (otherList) _grid->ScrollTo(0);
}

void CardsView::BindRow(const platform::ui::UiInstance& row, int index) {
    auto& cards = _rowCards[row.root()];
    auto& rowRect = platform::ui::RectTransform::Of(*row.root());
    // A recycled row keeps its cards, so just the shortfall is made and subscribed to. Cards
    // beyond a smaller column count stay and are switched off below.
    while (static_cast<int>(cards.size()) < _columns) {
        CardItem& card = CardItem::On(_cardTemplate->Instantiate(&rowRect));
        card.EventCardClicked.Subscribe([this](UniqueId id) { OnCardClicked.Invoke(id); });
        auto& rect = platform::ui::RectTransform::Of(*card.entity());
        rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect.SetPivot({0.0f, 1.0f});
        rect.SetSizeDelta({kCardWidth, kCardHeight});
        cards.push_back(&card);
    }
    // The row's cards centred across the grid.
    const float used = static_cast<float>(_columns) * (kCardWidth + kSpacing) - kSpacing;
    // In a row 800 wide, five cards use 790 and start at 5; a row too narrow starts at 0.
    const float left = std::max((rowRect.rect().width - used) * 0.5f, 0.0f);
    const auto& items = _model.Items ? *_model.Items : std::vector<std::shared_ptr<ItemData::BaseItem>>{};
    for (std::size_t column = 0; column < cards.size(); ++column) {
        CardItem& card = *cards[column];
        // Both counts start at zero: row 2, column 3 with 5 columns is item 13.
        const std::size_t itemIndex = static_cast<std::size_t>(index) * static_cast<std::size_t>(_columns) + column;
        const auto partCard =
            static_cast<int>(column) < _columns && itemIndex < items.size() ? ReadPartCard(*items[itemIndex]) : std::nullopt;
        card.entity()->SetActive(partCard.has_value());
        if (!partCard) continue;
        platform::ui::RectTransform::Of(*card.entity())
            .SetAnchoredPosition({left + static_cast<float>(column) * (kCardWidth + kSpacing), 0.0f});
        const auto& item = *items[itemIndex];
        card.Setup(*partCard, item.GetUniqueId() == _model.SelectedCard, item.Owned(), 0, 0);
    }
}

}  // namespace torvane::screens
