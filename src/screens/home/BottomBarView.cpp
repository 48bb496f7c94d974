/*
 * Binds the four tabs and two badges by name, turns tab presses into state events and draws the
 * model's state and counts. The view changes no state itself: a press is only announced, and the
 * marked tab moves when a new model arrives.
 */
#include "screens/home/BottomBarView.h"

#include <string>

#include "platform/engine/core/Entity.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "views/LocalizedLabel.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void BottomBarView::OnAttached() {
    views::ViewBinder binder(instance());
    // Each tab follows one naming pattern: "store" binds _storeButton, _storeDefault and
    // _storeSelected.
    const auto bind = [&binder](const std::string& name, BottomBarItem& item) {
        binder.Bind("_" + name + "Button", item.button)
            .Bind("_" + name + "Default", item.defaultState)
            .Bind("_" + name + "Selected", item.selectedState);
    };
    bind("store", _storeItem);
    bind("home", _homeItem);
    bind("workshop", _workshopItem);
    bind("cars", _carsItem);
    binder.Bind("_badgeGroup", _badgeGroup)
        .Bind("_newBadgeGroup", _newBadgeGroup)
        .Bind("_badgeText", _badgeText)
        .Bind("_newBadgeText", _newBadgeText)
        .Check();
    for (const auto& item : Items()) {
        // Items() returns copies that end with the loop, so the handler takes the state by value.
        const auto state = item.state;
        OnClick(std::string("_") +
                    (state == NavigatorState::Store      ? "store"
                     : state == NavigatorState::Home     ? "home"
                     : state == NavigatorState::Workshop ? "workshop"
                                                         : "cars") +
                    "Button",
                [this, state] { ChangeStateTo(state); });
    }
}

void BottomBarView::Setup(const BottomBarModel& model) {
    for (const auto& item : Items()) {
        // The copies hold the same entity pointers, so switching through them reaches the real
        // tabs.
        item.selectedState->SetActive(item.state == model.State);
        item.defaultState->SetActive(item.state != model.State);
    }
    _badgeText->SetText(std::to_string(model.UpgradesAvailable));
    _newBadgeText->Set(std::string(NewItemsLocalizationKey), {std::to_string(model.NewItems)});
    const bool onWorkshop = model.State == NavigatorState::Workshop;
    // At most one badge shows: 3 upgrades with no new item give this one, 3 upgrades with 1 new
    // item give the other, and on the Workshop tab both are hidden.
    _badgeGroup->SetActive(!onWorkshop && model.UpgradesAvailable >= 1 && model.NewItems == 0);
    _newBadgeGroup->SetActive(!onWorkshop && model.NewItems > 0);
}

bool BottomBarView::UpgradeBadgeShown() const { return _badgeGroup->activeSelf(); }
bool BottomBarView::NewBadgeShown() const { return _newBadgeGroup->activeSelf(); }

}  // namespace torvane::screens
