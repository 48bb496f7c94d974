#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/ui/Sprite.h"
#include "screens/chests/ChestItem.h"
#include "screens/chests/DailyChestItem.h"
#include "screens/home/HomeModel.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The hub of the menus: the selected car, the buttons to play, train, the rankings and the
// settings, the chest slots, the free and the daily chest. Four slot items are made with the
// view; a model with more slots makes the rest at its first Setup, one with fewer hides them.
class HomeView final : public views::AView<HomeModel> {
public:
    static constexpr std::string_view kClassName = "HomeView";
    static constexpr std::size_t SlotsMadeAhead = 4;

    void Setup(const HomeModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    platform::ui::RectTransform* FirstChestSlotsRect() const;
    platform::ui::RectTransform* DailyChestRect() const;
    platform::ui::RectTransform* PlayOnlineButton() const { return _playOnlineButton; }
    // One daily-chest point flying into the daily chest.
    const std::shared_ptr<const platform::ui::Sprite>& ChestUnlockPointsSprite() const { return _chestUnlockPointsSprite; }
    static constexpr std::string_view ChestUnlockPointsSpriteName = "Chests/daily/Icon";
    void DailyChestUnlockPointsChanged(std::int32_t points) { _dailyChest->UpdateUnlockpoints(points); }
    const std::vector<ChestItem*>& ChestSlots() const { return _chestSlots; }
    DailyChestItem& DailyChest() const { return *_dailyChest; }
    FreeChestItem& FreeChest() const { return *_freeChest; }
    const CarData* CurrentCar() const { return _currentCar.get(); }

    platform::engine::Event<> OnControlsClicked;
    platform::engine::Event<> OnToursClicked;
    platform::engine::Event<> OnTrainingClicked;
    platform::engine::Event<> OnRankingClicked;
    platform::engine::Event<std::int32_t> OnChestSlotClicked;
    platform::engine::Event<> OnFreeChestClicked;
    platform::engine::Event<> OnDailyChestClicked;

protected:
    void OnAttached() override;

private:
    void MakeChestSlot();
    static void Raise(platform::engine::Event<>& event) {
        if (!event.empty()) event.Invoke();
    }

    platform::ui::RectTransform* _playOnlineButton = nullptr;
    platform::ui::RectTransform* _chestSlotsContent = nullptr;
    platform::ui::Text* _title = nullptr;
    platform::ui::Image* _carThumb = nullptr;
    FreeChestItem* _freeChest = nullptr;
    DailyChestItem* _dailyChest = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _chestItem;
    std::shared_ptr<const CarData> _currentCar;
    std::shared_ptr<const platform::ui::Sprite> _chestUnlockPointsSprite;
    std::vector<ChestItem*> _chestSlots;
};

}  // namespace torvane::screens
