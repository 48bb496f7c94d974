/*
 * Declares the pop-up's view and the model it is drawn from. Data goes in through Setup and
 * presses come out as events, so the view changes no inventory or deck itself. The widget pointers
 * stay null until OnAttached has bound them, which must come before Setup and before the accessors
 * that return references.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "config/items/ItemData.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/math/Color.h"
#include "screens/garage/CardItem.h"
#include "screens/garage/PanelCarStats.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Button;
class Image;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One card in full: its rarity, maximum level, stats now and after the next upgrade, the
// upgrade's price and the equip button or the equipped mark.
struct CardPopUpModel {
    // May be null, in which case Setup draws nothing.
    std::shared_ptr<ItemData::BaseItem> CardItem;
    // Coins the player holds, weighed in Setup to decide whether the upgrade button can be
    // pressed.
    int Soft = 0;
    // Chooses between the equipped mark and the equip button, which are never shown together.
    bool Equipped = false;
};

class CardPopUpView final : public views::AView<CardPopUpModel> {
public:
    static constexpr std::string_view kClassName = "CardPopUpView";

    struct LocalizationKeys {
        std::string MaxLevelKey = "card_popup.max_level";
        std::string commonKey = "rarity.common";
        std::string rareKey = "rarity.rare";
        std::string epicKey = "rarity.epic";
        std::string legendaryKey = "rarity.legendary";
    };

    void Setup(const CardPopUpModel& model) override;
    // The flag is ignored: the view shows the same way for either value.
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    void UpgradeCard() { OnUpgradeItem.Invoke(_cardId); }
    void EquipItem() { OnEquipItem.Invoke(_cardId); }
    void Close() { OnClose.Invoke(); }

    const platform::ui::Button& UpgradeButton() const { return *_upgradeButton; }
    const platform::ui::Text& UpgradeCost() const { return *_upgradeCost; }
    const platform::ui::Text& MaxLevel() const { return *_maxLevel; }
    const platform::engine::Entity& EquippedMark() const { return *_equipped; }
    const platform::engine::Entity& EquipButton() const { return *_equipButton; }

    platform::engine::Event<UniqueId> OnEquipItem;
    platform::engine::Event<UniqueId> OnUpgradeItem;
    platform::engine::Event<> OnClose;

    LocalizationKeys _localizationKeys;
    platform::engine::Color _commonBg{0.36f, 0.42f, 0.50f, 1.0f};
    platform::engine::Color _rareBg{0.16f, 0.45f, 0.80f, 1.0f};
    platform::engine::Color _epicBg{0.52f, 0.25f, 0.75f, 1.0f};
    platform::engine::Color _legendaryBg{0.85f, 0.58f, 0.12f, 1.0f};

protected:
    void OnAttached() override;

private:
    platform::ui::Text* _title = nullptr;
    platform::ui::Text* _maxLevel = nullptr;
    platform::ui::Text* _upgradeCost = nullptr;
    platform::ui::Text* _rarityText = nullptr;
    platform::ui::Button* _upgradeButton = nullptr;
    platform::engine::Entity* _equipButton = nullptr;
    platform::engine::Entity* _equipped = nullptr;
    platform::ui::Image* _rarityBg = nullptr;
    // Made from its own template in OnAttached, not bound by name like the widgets above.
    CardItem* _cardItem = nullptr;
    PanelCarStats _stats;
    // Taken from the model's item in Setup and sent with the equip and upgrade events.
    UniqueId _cardId;
};

}  // namespace torvane::screens
