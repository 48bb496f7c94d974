#include "screens/garage/CardsView.h"

#include "config/Localization.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/garage/PartCard.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void CardsView::OnAttached() {
    views::ViewBinder(instance()).Bind("cardsContent", cardsContent).Bind("_partName", _partName).Bind("_itemsFound", _itemsFound).Check();
    _cardTemplate = platform::ui::UiTemplate::LoadOrThrow(CardItem::kTemplateName);
    OnClick("_backButton", [this] { BackClicked(); });
}

void CardsView::Setup(const CardsModels& model) {
    const auto& items = model.Items ? *model.Items : std::vector<std::shared_ptr<ItemData::BaseItem>>{};
    // The cached view serves every kind: it makes the cards it lacks and hides those left over.
    while (_cardItems.size() < items.size()) {
        CardItem& card = CardItem::On(_cardTemplate->Instantiate(cardsContent));
        card.EventCardClicked.Subscribe([this](UniqueId id) { OnCardClicked.Invoke(id); });
        _cardItems.push_back(&card);
    }
    for (std::size_t i = 0; i < _cardItems.size(); ++i) _cardItems[i]->entity()->SetActive(i < items.size());
    std::string partName;
    int owned = 0;
    for (std::size_t i = 0; i < items.size() && i < _cardItems.size(); ++i) {
        auto& item = *items[i];
        const auto card = ReadPartCard(item);
        if (!card) continue;
        if (i == 0) partName = LocalizedText(PartKindKey(card->Kind));
        if (item.Owned()) ++owned;
        _cardItems[i]->Setup(*card, item.GetUniqueId() == model.SelectedCard, item.Owned(), 0, 0);
        ClearNewAndFirstTime(item);
    }
    _partName->SetText(partName);
    _itemsFound->SetText(std::to_string(owned) + "/" + std::to_string(items.size()));
}

}  // namespace torvane::screens
