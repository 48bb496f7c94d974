#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "views/AView.h"
#include "views/NavigatorState.h"

namespace torvane::platform::ui {
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::views {
class LocalizedLabel;
}

namespace torvane::screens {

struct BottomBarModel {
    NavigatorState State = NavigatorState::Home;
    std::int32_t UpgradesAvailable = 0;
    std::int32_t NewItems = 0;
};

// The tabs below the home screen: Store, Home, Workshop and Cars, the tab of the current state
// marked, and on the Workshop tab a badge of the upgrades the cards allow, replaced by one of
// the new items when there are any.
class BottomBarView final : public views::AView<BottomBarModel> {
public:
    static constexpr std::string_view kClassName = "BottomBarView";
    static constexpr std::string_view NewItemsLocalizationKey = "bottom_bar.new_items";

    struct BottomBarItem {
        NavigatorState state = NavigatorState::Home;
        platform::engine::Entity* defaultState = nullptr;
        platform::engine::Entity* selectedState = nullptr;
        platform::ui::RectTransform* button = nullptr;
    };

    void Setup(const BottomBarModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    // Store, home, workshop, cars.
    std::vector<BottomBarItem> Items() const { return {_storeItem, _homeItem, _workshopItem, _carsItem}; }
    platform::ui::RectTransform* CarsItem() const { return _workshopItem.button; }
    bool UpgradeBadgeShown() const;
    bool NewBadgeShown() const;

    // Raises OnRefreshDue once, on the next frame.
    void RequestRefresh() { _refreshDue = true; }

    platform::engine::Event<NavigatorState> OnStateChanged;
    platform::engine::Event<> OnRefreshDue;

protected:
    void OnAttached() override;
    void Update() override {
        if (!_refreshDue) return;
        _refreshDue = false;
        if (!OnRefreshDue.empty()) OnRefreshDue.Invoke();
    }

private:
    void ChangeStateTo(NavigatorState state) {
        if (!OnStateChanged.empty()) OnStateChanged.Invoke(state);
    }

    BottomBarItem _storeItem{NavigatorState::Store};
    BottomBarItem _homeItem{NavigatorState::Home};
    BottomBarItem _workshopItem{NavigatorState::Workshop};
    BottomBarItem _carsItem{NavigatorState::Cars};
    platform::engine::Entity* _badgeGroup = nullptr;
    platform::engine::Entity* _newBadgeGroup = nullptr;
    platform::ui::Text* _badgeText = nullptr;
    views::LocalizedLabel* _newBadgeText = nullptr;
    bool _refreshDue = false;
};

}  // namespace torvane::screens
