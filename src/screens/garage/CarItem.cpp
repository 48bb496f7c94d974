/*
 * Turns one car and the player's soft currency into a CarViewInfo and draws it in two places, a
 * strip tile and the information panel. CarViewInfo::Of works out the flags once, so both drawings
 * agree on selected, unlocked, maximal and upgradable. Each view stores the info it is given in
 * Setup and redraws from that copy in UpdateUI. The copy shares the car item itself, so a change
 * to the item reaches other holders of it.
 */
#include "screens/garage/CarItem.h"

#include <stdexcept>

#include "config/Localization.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "screens/garage/ChildBinder.h"
#include "screens/garage/PartCard.h"
#include "views/LocalizedLabel.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

// A null car gives an info with the currency and the default flags: not owned, not selected, not
// upgradable.
CarViewInfo CarViewInfo::Of(const std::shared_ptr<CarData::CarItem>& car, const UniqueId& selectedCarId, int softCurrency) {
    CarViewInfo info;
    info.carItem = car;
    info.softCurrency = softCurrency;
    if (!car) return info;
    info.isSelected = car->GetUniqueId() == selectedCarId;
    info.isUnlocked = car->Owned();
    const auto card = ReadPartCard(*car);
    // An item that yields no card counts as maximal, which keeps the upgrade mark off. Levels
    // count from zero here, so a car with MaxLevel 9 is maximal at Level 9, shown as 10.
    info.isMaxLevel = !card || card->Level == card->MaxLevel;
    info.canUpgrade = card && !info.isMaxLevel && info.isUnlocked && card->CanUpgrade(softCurrency);
    return info;
}

CarItemMiniatureView& CarItemMiniatureView::On(const platform::ui::UiInstance& instance) {
    auto* tile = instance.root()->AddComponent<CarItemMiniatureView>();
    views::ViewBinder(instance)
        .Bind("selectedBackground", tile->selectedBackground)
        .Bind("unselectedBackground", tile->unselectedBackground)
        .Bind("upgradeAvailableIcon", tile->upgradeAvailableIcon)
        .Bind("carThumbnailUnlocked", tile->carThumbnailUnlocked)
        .Bind("carThumbnailLocked", tile->carThumbnailLocked)
        .Bind("labelSelected", tile->labelSelected)
        .Bind("lockedIcon", tile->lockedIcon)
        .Bind("newGroup", tile->newGroup)
        .Check();
    return *tile;
}

// Both thumbnails get the same sprite and ownership decides which one is active, so a car that
// becomes owned needs only another redraw. A car without an icon name gets a null sprite.
void CarItemMiniatureView::UpdateUI() {
    const CarViewInfo& info = _viewInfo;
    selectedBackground->entity()->SetActive(info.isSelected);
    labelSelected->SetActive(info.isSelected);
    unselectedBackground->entity()->SetActive(!info.isSelected);
    upgradeAvailableIcon->entity()->SetActive(info.canUpgrade);
    const auto icon = info.carItem && info.carItem->Data() && !info.carItem->Data()->Icon().empty()
                          ? platform::ui::Sprites::Find(info.carItem->Data()->Icon())
                          : nullptr;
    carThumbnailUnlocked->SetSprite(icon);
    carThumbnailLocked->SetSprite(icon);
    carThumbnailUnlocked->entity()->SetActive(info.isUnlocked);
    carThumbnailLocked->entity()->SetActive(!info.isUnlocked);
    lockedIcon->SetActive(!info.isUnlocked);
    const bool fresh = info.carItem && info.carItem->isNewAndFirstTime();
    newGroup->SetActive(fresh);
    // Cleared on the shared car item, not on this tile's copy of the info, so the next redraw of
    // the tile hides the mark.
    if (fresh) info.carItem->SetIsNewAndFirstTime(false);
}

void CarItem::Bind(platform::engine::Entity& root) {
    platform::engine::Entity* stats = nullptr;
    platform::engine::Entity* slider = nullptr;
    ChildBinder(root)
        .Bind("Title", _title)
        .Bind("Level", _level)
        .Bind("Locked/UnlocksAt", _unlocksAt)
        .Bind("UpgradeCost", _upgradeCost)
        .Bind("Thumb", _carThumb)
        .Bind("ThumbGrayscale", _carThumbGrayscale)
        .Bind("Locked", _locked)
        .Bind("Selected", _selected)
        .Bind("Select", _select)
        .Bind("Stats", stats)
        .Bind("Cards", slider)
        .Check("CarItem");
    // Check has thrown by now if either object was missing, so both pointers can be dereferenced.
    _stats.Bind(*stats);
    _upgradeSliderView.Bind(*slider);
}

// Returns before touching a widget when the car, its data or its card is missing, so the panel
// then keeps its last drawing.
void CarItem::UpdateUI() {
    const CarViewInfo& info = _viewInfo;
    if (!info.carItem) return;
    const auto data = info.carItem->Data();
    const auto card = ReadPartCard(*info.carItem);
    if (!data || !card) return;
    if (!info.showButtons) {
        _locked->SetActive(false);
    } else {
        // Tours count from zero in the data and from one on screen: TourUnlock 2 reads as 3. The
        // level below is shifted the same way.
        views::ShowLocalized(*_unlocksAt, _localizationKeys.UnlocksAtKey, {std::to_string(card->TourUnlock + 1)});
        // With buttons shown, exactly one of the three is active: the lock for a car not owned,
        // the selected mark for the deck's car, the select button for another owned car.
        _locked->SetActive(!info.isUnlocked);
        _selected->SetActive(info.isUnlocked && info.isSelected);
        _select->SetActive(info.isUnlocked && !info.isSelected);
    }
    const auto icon = card->Thumb;
    (info.isUnlocked ? _carThumb : _carThumbGrayscale)->SetSprite(icon);
    _carThumb->entity()->SetActive(info.isUnlocked);
    _carThumbGrayscale->entity()->SetActive(!info.isUnlocked);
    _title->SetText(card->Title + "\n<size=-50>" + LocalizedText(data->Category()) + "</size>");
    views::ShowLocalized(*_level, _localizationKeys.LevelKey, {std::to_string(card->Level + 1)});
    if (info.isMaxLevel) {
        _upgradeCost->SetText(LocalizedText(_localizationKeys.MaxKey));
        _upgradeSliderView.SetupMaxLevel();
    } else {
        // A pooled view shows another visit's car otherwise.
        _upgradeCost->SetText(std::to_string(card->SoftPrice));
        _upgradeSliderView.SetupAmount(0, card->CardPrice, card->Amount);
    }
    _stats.SetupCurrent(card->Current);
}

}  // namespace torvane::screens
