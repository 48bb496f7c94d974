/*
 * Draws one chest slot by switching between four backgrounds and filling in the texts that go with
 * them. On builds the item and binds its views, Setup chooses the form for a chest, and Update
 * keeps the times and gem price current. The views are used without null checks, so On must have
 * bound them before anything else runs. A click only reports the slot number to whoever listens.
 */
#include "screens/chests/ChestItem.h"

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/chests/ChestPrice.h"
#include "views/LocalizedLabel.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

ChestItem& ChestItem::On(const platform::ui::UiInstance& instance) {
    platform::engine::Entity& root = *instance.root();
    auto* item = root.AddComponent<ChestItem>();
    views::ViewBinder(instance)
        .Bind("_bgEmpty", item->_bgEmpty)
        .Bind("_bgCanUnlock", item->_bgCanUnlock)
        .Bind("_tapToUnlock", item->_tapToUnlock)
        .Bind("_unlockFullTime", item->_unlockFullTime)
        .Bind("_bgUnlocking", item->_bgUnlocking)
        .Bind("_unlockTime", item->_unlockTime)
        .Bind("_bgOpen", item->_bgOpen)
        .Bind("_thumb", item->_thumb)
        .Bind("_tour", item->_tour)
        .Bind("_hcOpenCost", item->_hcOpenCost)
        .Check();
    if (auto* button = root.GetComponent<platform::ui::Button>()) {
        // The button's callback holds a Ref rather than the raw pointer, so a click after the item
        // is gone does nothing.
        platform::engine::Ref<ChestItem> self(item);
        button->onClick.Subscribe([self] {
            if (auto* clicked = self.Get()) clicked->Clicked();
        });
    }
    return *item;
}

// Setting all four at once clears the previous form; callers pass exactly one true.
void ChestItem::ShowForm(bool empty, bool canUnlock, bool unlocking, bool open) {
    _bgEmpty->SetActive(empty);
    _bgCanUnlock->SetActive(canUnlock);
    _bgUnlocking->SetActive(unlocking);
    _bgOpen->SetActive(open);
}

void ChestItem::Setup(std::int32_t slot, std::shared_ptr<ChestData::Item> chestItem, bool showTapToUnlock, float secondsPerHard) {
    _chestItem = std::move(chestItem);
    _slot = slot;
    // Set before the empty check, so the hint follows its argument for an empty slot as well.
    _tapToUnlock->SetActive(showTapToUnlock);
    _secondsPerHard = secondsPerHard;
    if (!_chestItem) {
        ShowForm(true, false, false, false);
        _tour->entity()->SetActive(false);
        _thumb->entity()->SetActive(false);
        // Everything below reads the chest, so an empty slot must stop here.
        return;
    }
    _tour->entity()->SetActive(true);
    _thumb->entity()->SetActive(true);
    // Tours count from 0 in the data and from 1 on screen: Tour 0 is shown as 1.
    _tour->Set(std::string(TourKey), {std::to_string(_chestItem->Tour + 1)});
    _thumb->SetSprite(SpriteNamed(_chestItem->Data()->Icon()));
    if (_chestItem->IsUnlocking()) {
        ShowForm(false, false, true, false);
        // An unlocking chest hides the tour label that was switched on above.
        _tour->entity()->SetActive(false);
        // Priced on the full unlock time for now; the next Update replaces it with the price of
        // the time left, which falls as the chest unlocks.
        _hcOpenCost->SetText(std::to_string(GemPrice(_chestItem->UnlockTime(), _secondsPerHard)));
    } else if (_chestItem->CanOpen()) {
        ShowForm(false, false, false, true);
    } else {
        ShowForm(false, true, false, false);
    }
}

void ChestItem::Update() {
    if (!_chestItem) return;
    if (_chestItem->IsUnlocking()) {
        const TimeSpan left = _chestItem->RemainingTimeToUnlock();
        _unlockTime->SetText(Utils::FormatTimeSpanShorter(left));
        _hcOpenCost->SetText(std::to_string(GemPrice(left.TotalSeconds(), _secondsPerHard)));
    } else if (_chestItem->CanOpen()) {
        // Switches over once the unlocking has ended. The check spares repeated calls while the
        // open background is already visible.
        if (!_bgOpen->activeInHierarchy()) ShowForm(false, false, false, true);
    } else {
        // Setup leaves this text alone, so a waiting chest gets its full time at the first Update.
        _unlockFullTime->SetText(Utils::FormatTimeSpanShorter(TimeSpan::FromSeconds(_chestItem->UnlockTime())));
    }
}

void ChestItem::Clicked() {
    // Empty slots report clicks too, so the listener has to tell them apart.
    if (!EventSlotClicked.empty()) EventSlotClicked.Invoke(_slot);
}

ChestItem::Form ChestItem::ShownForm() const {
    // Reads each background's own switch, so the answer holds even while a parent is hidden. Empty
    // is what remains when no other form is on.
    if (_bgOpen->activeSelf()) return Form::Open;
    if (_bgUnlocking->activeSelf()) return Form::Unlocking;
    if (_bgCanUnlock->activeSelf()) return Form::Idle;
    return Form::Empty;
}

bool ChestItem::TourShown() const { return _tour->entity()->activeSelf(); }
bool ChestItem::TapToUnlockShown() const { return _tapToUnlock->activeSelf(); }
const std::string& ChestItem::OpenCostText() const { return _hcOpenCost->text(); }

platform::ui::RectTransform* ChestItem::ChestSlotRect() const { return &platform::ui::RectTransform::Of(*_bgCanUnlock); }

}  // namespace torvane::screens
