#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "config/cars/CarData.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"
#include "screens/garage/PanelCarAbstract.h"
#include "screens/garage/PanelCarStats.h"

namespace torvane::platform::ui {
class Image;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// What a car tile and the information panel show of one car, built anew on every refresh.
struct CarViewInfo {
    std::shared_ptr<CarData::CarItem> carItem;
    int softCurrency = 0;
    bool isMaxLevel = false;
    bool isSelected = false;
    // Below the maximum, owned, and both prices of the next level reached.
    bool canUpgrade = false;
    bool isUnlocked = false;
    bool showButtons = true;

    static CarViewInfo Of(const std::shared_ptr<CarData::CarItem>& car, const UniqueId& selectedCarId, int softCurrency);
};

// One car of the car selection's strip: picture (greyed while locked), the deck's mark and the
// upgrade mark. Made from "CarItemMiniature".
class CarItemMiniatureView final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "CarItemMiniature";

    static CarItemMiniatureView& On(const platform::ui::UiInstance& instance);
    void Setup(CarViewInfo info) {
        _viewInfo = std::move(info);
        UpdateUI();
    }
    // Shows the new mark once: the car's flag is cleared by the drawing.
    void UpdateUI();
    const CarViewInfo& ViewInfo() const { return _viewInfo; }

private:
    platform::ui::Image* selectedBackground = nullptr;
    platform::ui::Image* unselectedBackground = nullptr;
    platform::ui::Image* upgradeAvailableIcon = nullptr;
    platform::ui::Image* carThumbnailUnlocked = nullptr;
    platform::ui::Image* carThumbnailLocked = nullptr;
    platform::engine::Entity* labelSelected = nullptr;
    platform::engine::Entity* lockedIcon = nullptr;
    platform::engine::Entity* newGroup = nullptr;
    CarViewInfo _viewInfo;
};

// The car selection's information panel: title and category, picture, level, lock and the
// unlock tour, the select button, the card counter and the car's five stats.
class CarItem {
public:
    struct LocalizationKeys {
        std::string LevelKey = "car_abstract.level";
        std::string MaxKey = "card_item.maxed_out";
        std::string UnlocksAtKey = "car_item.unlocks_at";
    };

    // Binds the panel's parts under its object; throws naming the missing ones.
    void Bind(platform::engine::Entity& root);
    void Setup(CarViewInfo info) {
        _viewInfo = std::move(info);
        UpdateUI();
    }
    void UpdateUI();
    void SelectCar() {
        if (_viewInfo.carItem) EventSelected.Invoke(_viewInfo.carItem->GetUniqueId());
    }
    void UpgradeCar() {
        if (_viewInfo.carItem) EventUpgrade.Invoke(_viewInfo.carItem->GetUniqueId());
    }
    const CarViewInfo& ViewInfo() const { return _viewInfo; }
    platform::engine::Entity& SelectObject() const { return *_select; }

    platform::engine::Event<UniqueId> EventSelected;
    platform::engine::Event<UniqueId> EventUpgrade;
    LocalizationKeys _localizationKeys;

private:
    platform::ui::Text* _title = nullptr;
    platform::ui::Text* _level = nullptr;
    platform::ui::Text* _unlocksAt = nullptr;
    platform::ui::Text* _upgradeCost = nullptr;
    platform::ui::Image* _carThumb = nullptr;
    platform::ui::Image* _carThumbGrayscale = nullptr;
    platform::engine::Entity* _locked = nullptr;
    platform::engine::Entity* _selected = nullptr;
    platform::engine::Entity* _select = nullptr;
    PanelCarStats _stats;
    UpgradeSliderView _upgradeSliderView;
    CarViewInfo _viewInfo;
};

}  // namespace torvane::screens
