/*
 * Fills the pop-up's widgets from one item and turns button presses into the view's events.
 * OnAttached has to run first: it binds the widgets, makes the nested card and hooks up the
 * buttons, and Setup writes through those pointers without checking them. Setup can be called
 * again with a fresh model and overwrites the earlier values in place.
 */
#include "screens/garage/CardPopUpView.h"

#include "config/Localization.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/garage/PartCard.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void CardPopUpView::OnAttached() {
    platform::engine::Entity* card = nullptr;
    platform::engine::Entity* stats = nullptr;
    views::ViewBinder(instance())
        .Bind("_title", _title)
        .Bind("_maxLevel", _maxLevel)
        .Bind("_upgradeCost", _upgradeCost)
        .Bind("_rarityText", _rarityText)
        .Bind("_upgradeButton", _upgradeButton)
        .Bind("_equipButton", _equipButton)
        .Bind("_equipped", _equipped)
        .Bind("_rarityBg", _rarityBg)
        .Bind("_cardItem", card)
        .Bind("_stats", stats)
        .Check();
    // The pop-up's own template has just a holder for the card, so the card is made under it here.
    // This follows Check, because the holder's pointer is used at once.
    _cardItem =
        &CardItem::On(platform::ui::UiTemplate::LoadOrThrow(CardItem::kTemplateName)->Instantiate(&platform::ui::RectTransform::Of(*card)));
    _stats.Bind(*stats);
    OnClick("_upgradeButton", [this] { UpgradeCard(); });
    OnClick("_equipButton", [this] { EquipItem(); });
    OnClick("_closeButton", [this] { Close(); });
}

void CardPopUpView::Setup(const CardPopUpModel& model) {
    // A model without an item, as BuildModel gives when there is no profile, leaves the view as it
    // was, including the id the buttons send.
    if (!model.CardItem) return;
    _cardId = model.CardItem->GetUniqueId();
    const auto card = ReadPartCard(*model.CardItem);
    if (!card) return;
    _title->SetText(LocalizedText(PartKindKey(card->Kind)));
    _cardItem->Setup(*card, false, true, 0, 0);
    // The cards are counted as well as the coins: a press must never take more cards than held.
    _upgradeButton->interactable = card->CanUpgrade(model.Soft);
    // With no further level to buy, 0 is shown in place of SoftPrice.
    _upgradeCost->SetText(std::to_string(card->MaxedOut ? 0 : card->SoftPrice));
    _equipped->SetActive(model.Equipped);
    _equipButton->SetActive(!model.Equipped);
    // Levels are stored from zero, so a MaxLevel of 9 reads as 10.
    _maxLevel->SetText(LocalizedText(_localizationKeys.MaxLevelKey) + " " + std::to_string(card->MaxLevel + 1));
    _stats.HideVoidStats(card->Current);
    _stats.SetupCurrentAndNext(card->Current, card->Next, card->Maxed);
    switch (card->Rarity) {
        case ItemData::Rarity::Common:
            _rarityText->SetText(LocalizedText(_localizationKeys.commonKey));
            _rarityBg->SetColor(_commonBg);
            break;
        case ItemData::Rarity::Rare:
            _rarityText->SetText(LocalizedText(_localizationKeys.rareKey));
            _rarityBg->SetColor(_rareBg);
            break;
        case ItemData::Rarity::Epic:
            _rarityText->SetText(LocalizedText(_localizationKeys.epicKey));
            _rarityBg->SetColor(_epicBg);
            break;
        case ItemData::Rarity::Legendary:
            _rarityText->SetText(LocalizedText(_localizationKeys.legendaryKey));
            _rarityBg->SetColor(_legendaryBg);
            break;
    }
}

}  // namespace torvane::screens
