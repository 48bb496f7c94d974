/*
 * Turns instances of the tab and flag templates into clickable items. Each On adds the behaviour
 * to the instance's root, binds its parts and wires the root's button; Setup then gives the item
 * the continent or id that its event carries when pressed.
 */
#include "screens/profile/FlagItems.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

namespace {

// Calls the given member function on each click of the root's button; a root without a button is
// left unwired.
template <class Item>
void PressWithRootButton(Item& item, void (Item::*press)()) {
    if (auto* button = item.entity()->template GetComponent<platform::ui::Button>()) {
        // The handler holds a Ref and resolves it at click time, so a click that finds the item
        // gone does nothing.
        platform::engine::Ref<Item> self(&item);
        button->onClick.Subscribe([self, press] {
            if (auto* pressed = self.Get()) (pressed->*press)();
        });
    }
}

}  // namespace

ContinentTabItem& ContinentTabItem::On(const platform::ui::UiInstance& instance) {
    auto* tab = instance.root()->AddComponent<ContinentTabItem>();
    views::ViewBinder(instance)
        .Bind("_activeGroup", tab->_activeGroup)
        .Bind("_inactiveGroup", tab->_inactiveGroup)
        .Bind("_title", tab->_title)
        .Bind("_inactiveTitle", tab->_inactiveTitle)
        .Check();
    PressWithRootButton(*tab, &ContinentTabItem::Clicked);
    return *tab;
}

// Both looks carry the title, since SetState shows one group and hides the other without touching
// text.
void ContinentTabItem::Setup(FlagData::Continent continent, const std::string& title) {
    _continent = continent;
    _title->SetText(title);
    _inactiveTitle->SetText(title);
}

void ContinentTabItem::SetState(bool active) {
    _activeGroup->SetActive(active);
    _inactiveGroup->SetActive(!active);
}

// Reads the state back from the active group, so no separate flag can disagree with what is shown.
bool ContinentTabItem::Active() const { return _activeGroup->activeSelf(); }

FlagItem& FlagItem::On(const platform::ui::UiInstance& instance) {
    auto* item = instance.root()->AddComponent<FlagItem>();
    views::ViewBinder(instance).Bind("_code", item->_code).Bind("_flag", item->_flag).Check();
    PressWithRootButton(*item, &FlagItem::Selected);
    return *item;
}

// Id must be set before a press, because Selected sends it as it stands.
void FlagItem::Setup(const FlagData& flagData) {
    Id = flagData.GetUniqueId();
    _code->SetText(flagData.Code());
    _flag->SetSprite(flagData.SpritePath().empty() ? nullptr : platform::ui::Sprites::Find(flagData.SpritePath()));
}

}  // namespace torvane::screens
