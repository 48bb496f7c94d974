#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "config/items/ItemData.h"
#include "foundation/core/UniqueId.h"
#include "metagame/chests/ChestItem.h"
#include "metagame/responses/OpenChestResponse.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTemplate.h"
#include "screens/chests/PressGuard.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One reward of an opened chest: its picture, "X" and the amount, the frame of its rarity and
// a mark for an item met for the first time.
class RewardItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "RewardItem";

    static RewardItem& On(const platform::ui::UiInstance& instance);
    void Setup(std::shared_ptr<const platform::ui::Sprite> thumb, int amount, ItemData::Rarity rarity, bool isNewAndFirst);
    const std::string& AmountText() const;
    bool NewShown() const;
    ItemData::Rarity Rarity() const { return _rarity; }

private:
    platform::ui::Image* _thumb = nullptr;
    platform::ui::Text* _amount = nullptr;
    platform::ui::Image* _frame = nullptr;
    platform::engine::Entity* _new = nullptr;
    ItemData::Rarity _rarity = ItemData::Rarity::Common;
};

struct ChestOpeningModel {
    std::shared_ptr<const OpenChestResponse> ChestResponse;
    std::shared_ptr<ChestData::Item> ChestItem;
    // The player's items by id, steering systems not among them.
    std::map<UniqueId, std::shared_ptr<ItemData::BaseItem>> Items;
};

// What an opened chest gave: its title, tour and opened picture, a tile per card reward in the
// server's order, then the coins and the gems.
class ChestOpeningView final : public views::AView<ChestOpeningModel> {
public:
    static constexpr std::string_view kClassName = "ChestOpeningView";
    static constexpr std::string_view TourKey = "chest.tour";
    static constexpr std::size_t TilesPerRow = 4;

    void Setup(const ChestOpeningModel& model) override;
    void Present(bool) override {
        _pressGuard.Shown();
        Show();
    }
    void Dismiss() override { Hide(); }
    const std::vector<RewardItem*>& Tiles() const { return _tiles; }

    platform::engine::Event<> EventClose;

protected:
    void OnAttached() override;

private:
    platform::ui::Text* _chestTitle = nullptr;
    platform::ui::Image* _chestThumb = nullptr;
    platform::ui::RectTransform* _content = nullptr;
    platform::ui::Image* _softImage = nullptr;
    platform::ui::Image* _hardImage = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _rewardTemplate;
    std::vector<RewardItem*> _tiles;
    PressGuard _pressGuard;
};

}  // namespace torvane::screens
