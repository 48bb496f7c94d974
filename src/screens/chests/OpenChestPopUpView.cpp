/*
 * Fills the chest pop-up from its model and keeps the gem price and the countdown current while
 * the chest unlocks. OnAttached has to bind the widgets before Setup runs, because Setup uses them
 * unchecked. Setup draws what stays fixed while the pop-up is open, and Update then rewrites just
 * the price and the time. The buttons go out through Raise, which drops presses made within
 * PressGuard::Seconds of Present.
 */
#include "screens/chests/OpenChestPopUpView.h"

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/chests/ChestPrice.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void OpenChestPopUpView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_boxTitle", _boxTitle)
        .Bind("_thumb", _thumb)
        .Bind("_commonCount", _counts[0])
        .Bind("_commonGroup", _groups[0])
        .Bind("_rareCount", _counts[1])
        .Bind("_rareGroup", _groups[1])
        .Bind("_epicCount", _counts[2])
        .Bind("_epicGroup", _groups[2])
        .Bind("_legendaryCount", _counts[3])
        .Bind("_legendaryGroup", _groups[3])
        .Bind("_unlockTakesLabel", _unlockTakesLabel)
        .Bind("_unlockTime", _unlockTime)
        .Bind("_startUnlockingButton", _startUnlockingButton)
        .Bind("_openNowButton", _openNowButton)
        .Bind("_hcOpenCost", _hcOpenCost)
        .Check();
    OnClick("_openNowButton", [this] { Raise(EventOpenNow); });
    OnClick("_startUnlockingButton", [this] { Raise(EventStartUnlocking); });
    OnClick("_closeButton", [this] { Raise(EventClose); });
}

void OpenChestPopUpView::Setup(const OpenChestPopUpModel& model) {
    _chestItem = model.ChestItem;
    _secondsPerHard = model.SecondsPerHard;
    // Without a chest the widgets keep what they last showed, and Update stays idle because it
    // tests the same pointer.
    if (!_chestItem) return;
    _boxTitle->SetText(ChestTitle(*_chestItem, TourKey));
    _thumb->SetSprite(SpriteNamed(_chestItem->Data()->Icon()));
    // HasOtherOpening counts this chest too, so the start button is hidden when another chest is
    // unlocking and also when this one already is.
    _startUnlockingButton->SetActive(!model.HasOtherOpening);
    _openNowButton->entity()->SetActive(true);
    const bool unlocking = _chestItem->IsUnlocking();
    _unlockTime->entity()->SetActive(unlocking);
    _unlockTakesLabel->SetActive(unlocking);
    _hcOpenCost->entity()->SetActive(true);
    // The price of the full unlock time. It stands for a chest that is not unlocking yet;
    // otherwise the next Update replaces it with the price of the time left.
    _hcOpenCost->SetText(std::to_string(GemPrice(_chestItem->UnlockTime(), _secondsPerHard)));
    const ItemData::Rarity rarities[] = {ItemData::Rarity::Common, ItemData::Rarity::Rare, ItemData::Rarity::Epic,
                                         ItemData::Rarity::Legendary};
    for (int k = 0; k < 4; ++k) {
        const float quantity = _chestItem->GetQuantityByRarity(rarities[k]);
        // Quantities are floats, so a share below one card hides the group: 0.4 hides it, 1.0
        // shows it.
        _groups[k]->SetActive(quantity >= 1.0f);
        _counts[k]->SetText("X" + Utils::FormatFixed(quantity, 0));
    }
}

void OpenChestPopUpView::Update() {
    if (!_chestItem || !_chestItem->IsUnlocking()) return;
    const TimeSpan left = _chestItem->RemainingTimeToUnlock();
    _hcOpenCost->SetText(std::to_string(GemPrice(left.TotalSeconds(), _secondsPerHard)));
    _unlockTime->SetText(Utils::FormatTimeSpanShorter(left));
}

}  // namespace torvane::screens
