/*
 * Draws one garage card and reports taps on it. On adds the component to an instantiated template
 * and binds its widgets, and must come before either Setup. The Setup that takes a PartCard
 * unpacks it and hands over to the long one, which does all the drawing. That one rewrites texts,
 * slider and group states on each call, so a card can be set up again for another item.
 */
#include "screens/garage/CardItem.h"

#include "config/Localization.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "screens/garage/PartCard.h"
#include "views/LocalizedLabel.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::Image;

CardItem& CardItem::On(const platform::ui::UiInstance& instance) {
    auto* card = instance.root()->AddComponent<CardItem>();
    views::ViewBinder(instance)
        .Bind("_thumb", card->_thumb)
        .Bind("_bg", card->_bg)
        .Bind("_lowerBg", card->_lowerBg)
        .Bind("_title", card->_title)
        .Bind("_cards", card->_cards)
        .Bind("_level", card->_level)
        .Bind("_tourUnlock", card->_tourUnlock)
        .Bind("_avaiableUpgradesForCards", card->_avaiableUpgradesForCards)
        .Bind("_avaiableNewCards", card->_avaiableNewCards)
        .Bind("_cardsSlider", card->_cardsSlider)
        .Bind("_starterGroup", card->_starterGroup)
        .Bind("_regularGroup", card->_regularGroup)
        .Bind("_equipped", card->_equipped)
        .Bind("_upgradeBadge", card->_upgradeBadge)
        .Bind("_newGroup", card->_newGroup)
        .Bind("_newItemsBadge", card->_newItemsBadge)
        .Bind("_upgradeGroup", card->_upgradeGroup)
        .Bind("_locked", card->_locked)
        .Bind("_button", card->_button)
        .Check();
    // The handler holds a plain pointer to the card, which sits on the root of the same instance
    // as the button.
    card->_button->onClick.Subscribe([card] { card->Clicked(); });
    return *card;
}

void CardItem::Setup(UniqueId itemId, std::shared_ptr<const platform::ui::Sprite> thumb, const std::string& title, int amount,
                     int amountNextUpg, int level, ItemData::Rarity rarity, bool maxedOut, bool equipped, bool stater, bool owned,
                     int tourUnlock, bool newAndFirstTime, int avaiablUpgrades, int newItems) {
    _itemId = itemId;
    _thumb->SetSprite(std::move(thumb));
    _title->SetText(title);
    // With 12 cards of 20 this reads "12/20"; at the maximum a label takes its place, so the next
    // price is not shown.
    _cards->SetText(maxedOut ? LocalizedText(_localizationKeys.MaxedOutKey) : std::to_string(amount) + "/" + std::to_string(amountNextUpg));
    _level->SetText(std::to_string(level + 1));
    // The range goes in before the value, so that the new amount is placed on the new scale. The
    // value is set without notifying, as this is a redraw and not an input.
    _cardsSlider->SetRange(0.0f, static_cast<float>(amountNextUpg));
    _cardsSlider->SetValueWithoutNotify(static_cast<float>(amount));
    // There is no default branch: a rarity outside these four would leave the previous colours in
    // place.
    switch (rarity) {
        case ItemData::Rarity::Common:
            _bg->SetColor(_commomBg);
            _lowerBg->SetColor(_commomLowerBg);
            break;
        case ItemData::Rarity::Rare:
            _bg->SetColor(_rareBg);
            _lowerBg->SetColor(_rareLowerBg);
            break;
        case ItemData::Rarity::Epic:
            _bg->SetColor(_epicBg);
            _lowerBg->SetColor(_epicLowerBg);
            break;
        case ItemData::Rarity::Legendary:
            _bg->SetColor(_legendaryBg);
            _lowerBg->SetColor(_legendaryLowerBg);
            break;
    }
    _starterGroup->SetActive(stater);
    // A starter card shows the starter group alone, even when owned, and a card that is neither
    // owned nor a starter shows neither group.
    _regularGroup->SetActive(owned && !stater);
    // The maxedOut test is needed because the PartCard overload passes a next price of 0 at the
    // maximum, which any amount from 0 up would reach.
    _upgradeGroup->SetActive(amount >= amountNextUpg && !maxedOut);
    _equipped->SetActive(equipped);
    _locked->SetActive(!owned);
    views::ShowLocalized(*_tourUnlock, _localizationKeys.UnlocksKey, {std::to_string(tourUnlock + 1)});
    // New items take precedence over upgrades: with 3 upgrades and 2 new items only the new badge
    // shows, with 3 and 0 only the upgrade badge.
    _upgradeBadge->SetActive(avaiablUpgrades > 0 && newItems == 0);
    _avaiableUpgradesForCards->SetText(std::to_string(avaiablUpgrades));
    _newItemsBadge->SetActive(newItems > 0);
    _avaiableNewCards->SetText(std::to_string(newItems));
    // This only reads the flag; drawing the card does not clear it, unlike the car tile's drawing.
    _newGroup->SetActive(owned && newAndFirstTime);
}

void CardItem::Setup(const PartCard& card, bool equipped, bool owned, int avaiablUpgrades, int newItems) {
    const int amountNextUpg = card.MaxedOut ? 0 : card.CardPrice;
    Setup(card.ItemId, card.Thumb, card.Title, card.Amount, amountNextUpg, card.Level, card.Rarity, card.MaxedOut, equipped, card.Starter,
          owned, card.TourUnlock, card.NewAndFirstTime, avaiablUpgrades, newItems);
}

platform::ui::RectTransform& CardItem::BgRect() const { return platform::ui::RectTransform::Of(*_bg->entity()); }

}  // namespace torvane::screens
