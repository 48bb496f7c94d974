/*
 * Drives the daily and the free chest tiles, which read their chest again every frame instead of
 * waiting to be told of a change. For both, On adds the component to a template instance and binds
 * its widgets, Setup hands over the chest, and Update then switches the groups and rewrites the
 * timer. The daily tile also animates its points: UpdateUnlockpoints queues a count and Update
 * moves it on. Presses go out through each tile's event, and whoever subscribes decides what
 * opening means.
 */
#include "screens/chests/DailyChestItem.h"

#include <algorithm>
#include <string>

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

namespace {

// Subscribes a member function to the root's button. The handler looks the item up through a Ref
// at each press and does nothing if it is gone; a root without a button just cannot be pressed.
template <class Item, class Handler>
void ClickedBy(platform::engine::Entity& root, Item* item, Handler handler) {
    if (auto* button = root.GetComponent<platform::ui::Button>()) {
        platform::engine::Ref<Item> self(item);
        button->onClick.Subscribe([self, handler] {
            if (auto* clicked = self.Get()) (clicked->*handler)();
        });
    }
}

}  // namespace

DailyChestItem& DailyChestItem::On(const platform::ui::UiInstance& instance) {
    platform::engine::Entity& root = *instance.root();
    auto* item = root.AddComponent<DailyChestItem>();
    views::ViewBinder(instance)
        .Bind("_availableGroup", item->_availableGroup)
        .Bind("_lockedImg", item->_lockedImg)
        .Bind("_nextInGroup", item->_nextInGroup)
        .Bind("_readyGroup", item->_readyGroup)
        .Bind("_pointsGroup", item->_pointsGroup)
        .Bind("_nextBoxTimer", item->_nextBoxTimer)
        .Bind("_pointsLabel", item->_pointsLabel)
        .Bind("_slider", item->_slider)
        .Bind("_title", item->_title)
        .Check();
    ClickedBy(root, item, &DailyChestItem::OnClick);
    return *item;
}

void DailyChestItem::Setup(std::shared_ptr<ChestData::Item> dailyChest) {
    _dailyChest = std::move(dailyChest);
    if (!_dailyChest) return;
    _title->SetText(_dailyChest->Title());
    // A negative requirement becomes 0, because std::clamp needs its lower bound to be no greater
    // than its upper one.
    const std::int32_t needed = std::max(_dailyChest->UnlockPoints(), 0);
    _slider->SetRange(0.0f, static_cast<float>(needed));
    ShowPoints(std::clamp(_dailyChest->CurrentUnlockPoints, 0, needed));
}

void DailyChestItem::ShowPoints(std::int32_t points) {
    _displayedPoints = points;
    _pointsLabel->SetText(std::to_string(points) + "/" + std::to_string(_dailyChest ? _dailyChest->UnlockPoints() : 0));
    _slider->SetValueWithoutNotify(static_cast<float>(points));
}

// Starts from the points on display, not from the chest's own, so a count begun in the middle of
// another goes on from the number the player sees.
void DailyChestItem::UpdateUnlockpoints(std::int32_t unlockPoints) { _counts.push_back({_displayedPoints, unlockPoints, 0.0f}); }

void DailyChestItem::OnClick() {
    if (!OnOpenDailyChest.empty()) OnOpenDailyChest.Invoke();
}

void DailyChestItem::Update() {
    // Without a chest the queued counts do not advance either; they wait for a Setup that brings
    // one.
    if (!_dailyChest) return;
    for (auto count = _counts.begin(); count != _counts.end();) {
        count->timer += platform::engine::Time::deltaTime();
        // The target is set outright at the end, so rounding cannot leave the display short of it.
        // Erasing hands back the next count, hence no increment on this path.
        if (count->timer > CountSeconds) {
            ShowPoints(count->target);
            count = _counts.erase(count);
            continue;
        }
        const float fraction = std::clamp(count->timer / CountSeconds, 0.0f, 1.0f);
        // The cast drops the fraction: from 4 to 10, a quarter of a second in, 4 + 6 * 0.25 = 5.5
        // shows as 5. When several counts run, the one added last writes last and is what the
        // frame shows.
        ShowPoints(
            static_cast<std::int32_t>(static_cast<float>(count->start) + static_cast<float>(count->target - count->start) * fraction));
        ++count;
    }
    const std::int32_t accumulated = _dailyChest->CurrentAccumulated();
    const bool canOpen = _dailyChest->CanOpen();
    _lockedImg->SetActive(accumulated == 0);
    _nextInGroup->SetActive(accumulated == 0);
    _availableGroup->SetActive(accumulated > 0);
    // The points and ready groups split the available state: with one chest accumulated, CanOpen()
    // picks which of the two shows, and with none both are off.
    _pointsGroup->SetActive(accumulated >= 1 && !canOpen);
    _readyGroup->SetActive(accumulated >= 1 && canOpen);
    _nextBoxTimer->SetText(Utils::FormatTimeSpanShorter(_dailyChest->RemainingTimeToUnlock()));
}

FreeChestItem& FreeChestItem::On(const platform::ui::UiInstance& instance) {
    platform::engine::Entity& root = *instance.root();
    auto* item = root.AddComponent<FreeChestItem>();
    views::ViewBinder(instance)
        .Bind("_lockedChestImg0", item->_lockedChestImg[0])
        .Bind("_lockedChestImg1", item->_lockedChestImg[1])
        .Bind("_availableChestImg0", item->_availableChestImg[0])
        .Bind("_availableChestImg1", item->_availableChestImg[1])
        .Bind("_nextBoxTimer", item->_nextBoxTimer)
        .Bind("_title", item->_title)
        .Bind("_nextInGroup", item->_nextInGroup)
        .Bind("_readyGroup", item->_readyGroup)
        .Optional("_chestAmount", item->_chestAmount)
        .Check();
    ClickedBy(root, item, &FreeChestItem::OnClick);
    return *item;
}

void FreeChestItem::Setup(std::shared_ptr<ChestData::Item> freeChest) {
    _freeChest = std::move(freeChest);
    if (_freeChest) _title->SetText(_freeChest->Title());
}

void FreeChestItem::OnClick() {
    if (!OnOpenFreeChest.empty()) OnOpenFreeChest.Invoke();
}

void FreeChestItem::Update() {
    if (!_freeChest) return;
    const std::int32_t ready = _freeChest->CurrentAccumulated();
    for (int k = 0; k < 2; ++k) {
        // Picture k stands for chest k + 1. With 1 ready the first is available and the second
        // locked; with 3 ready both are available and only the amount tells of the third.
        _availableChestImg[k]->SetActive(ready > k);
        _lockedChestImg[k]->SetActive(ready <= k);
    }
    _nextInGroup->SetActive(ready == 0);
    _readyGroup->SetActive(ready > 0);
    _nextBoxTimer->SetText(Utils::FormatTimeSpanShorter(_freeChest->RemainingTimeToUnlock()));
    // The amount label is bound as optional, so a template may lack it.
    if (_chestAmount) {
        _chestAmount->entity()->SetActive(ready > 0);
        _chestAmount->SetText("x" + std::to_string(ready));
    }
}

}  // namespace torvane::screens
