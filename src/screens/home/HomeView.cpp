/*
 * Binds the home screen's widgets, fills them from a HomeModel and turns taps on buttons and
 * chests into the view's own events. OnAttached has to come before Setup, because it finds the
 * widgets and makes the chest items that Setup writes to. Slot items are kept and reused: Setup
 * adds the missing ones and hides the surplus, so the list of slots grows but never shrinks.
 */
#include "screens/home/HomeView.h"

#include <algorithm>

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/chests/ChestPrice.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::RectTransform;
using platform::ui::UiTemplate;

void HomeView::OnAttached() {
    platform::engine::Entity* freeChest = nullptr;
    platform::engine::Entity* dailyChest = nullptr;
    views::ViewBinder(instance())
        .Bind("_title", _title)
        .Bind("_carThumb", _carThumb)
        .Bind("_playOnlineButton", _playOnlineButton)
        .Bind("_chestSlotsContent", _chestSlotsContent)
        .Bind("_freeChest", freeChest)
        .Bind("_dailyChest", dailyChest)
        .Check();
    // Kept as a member because MakeChestSlot instantiates it again whenever a model brings more
    // slots; the free and daily templates are needed just once.
    _chestItem = UiTemplate::LoadOrThrow(ChestItem::kTemplateName);
    _chestUnlockPointsSprite = platform::ui::Sprites::Find(ChestUnlockPointsSpriteName);
    _freeChest = &FreeChestItem::On(UiTemplate::LoadOrThrow(FreeChestItem::kTemplateName)->Instantiate(&RectTransform::Of(*freeChest)));
    _dailyChest = &DailyChestItem::On(UiTemplate::LoadOrThrow(DailyChestItem::kTemplateName)->Instantiate(&RectTransform::Of(*dailyChest)));
    _freeChest->OnOpenFreeChest.Subscribe([this] { Raise(OnFreeChestClicked); });
    _dailyChest->OnOpenDailyChest.Subscribe([this] { Raise(OnDailyChestClicked); });
    OnClick("_playOnlineButton", [this] { Raise(OnToursClicked); });
    OnClick("_trainingButton", [this] { Raise(OnTrainingClicked); });
    OnClick("_rankingButton", [this] { Raise(OnRankingClicked); });
    OnClick("_settingsButton", [this] { Raise(OnControlsClicked); });
    // Made with the view, so that a view from the pool opens without instantiating them.
    while (_chestSlots.size() < SlotsMadeAhead) MakeChestSlot();
    // Hidden until Setup knows how many slots the model has.
    for (auto* slot : _chestSlots) slot->entity()->SetActive(false);
}

// Appends one slot item under the row and wires its tap. The subscription is made here and not in
// Setup, so an item that is set up many times still raises a single event per tap.
void HomeView::MakeChestSlot() {
    ChestItem& item = ChestItem::On(_chestItem->Instantiate(_chestSlotsContent));
    Utils::ResetLocal(*item.transform());
    item.EventSlotClicked.Subscribe([this](std::int32_t slot) {
        if (!OnChestSlotClicked.empty()) OnChestSlotClicked.Invoke(slot);
    });
    _chestSlots.push_back(&item);
}

void HomeView::Setup(const HomeModel& model) {
    // Compared by pointer, so a refresh with the same car object skips the sprite lookup. Going
    // from a car to null clears both picture and title.
    if (model.SelectedCar != _currentCar) {
        _currentCar = model.SelectedCar;
        _carThumb->SetSprite(_currentCar ? SpriteNamed(_currentCar->Icon()) : nullptr);
        _title->SetText(_currentCar ? _currentCar->Title() : "");
    }
    // Slots beyond those made with the view are made at the first set-up that has them; each
    // shown slot an equal share of the row.
    while (_chestSlots.size() < model.ChestSlots.size()) MakeChestSlot();
    const float count = static_cast<float>(std::max<std::size_t>(model.ChestSlots.size(), 1));
    for (std::size_t i = 0; i < _chestSlots.size(); ++i) {
        const bool shown = i < model.ChestSlots.size();
        _chestSlots[i]->entity()->SetActive(shown);
        if (!shown) continue;
        auto& rect = RectTransform::Of(*_chestSlots[i]->entity());
        // With four slots, slot 1 is anchored from 0.25 to 0.5 of the row's width; the offsets
        // below then inset it by 4 on each side, which leaves 8 between neighbours.
        rect.SetAnchors({static_cast<float>(i) / count, 0.0f}, {static_cast<float>(i + 1) / count, 1.0f});
        rect.SetOffsetMin({4.0f, 0.0f});
        rect.SetOffsetMax({-4.0f, 0.0f});
        // AnyUnlocking covers the whole row: when it is set, each shown slot is passed false here,
        // whatever its own chest.
        _chestSlots[i]->Setup(static_cast<std::int32_t>(i), model.ChestSlots[i], !model.AnyUnlocking, model.SecondsPerHard);
    }
    _freeChest->Setup(model.FreeChest);
    _dailyChest->Setup(model.DailyChest);
}

// Gives the first slot even while Setup has it hidden.
RectTransform* HomeView::FirstChestSlotsRect() const { return _chestSlots.empty() ? nullptr : _chestSlots.front()->ChestSlotRect(); }

RectTransform* HomeView::DailyChestRect() const { return &RectTransform::Of(*_dailyChest->entity()); }

}  // namespace torvane::screens
