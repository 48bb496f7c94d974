/*
 * Shows one control scheme and reports when its select button is pressed. On binds the parts and
 * routes the button to Select, which raises EventControlSelected with the Type stored by Setup.
 * The item does not mark itself as selected; its owner does that through SetSelected.
 */
#include "screens/settings/ControlItem.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "views/ToggleItem.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

ControlItem& ControlItem::On(const platform::ui::UiInstance& instance) {
    auto* item = instance.root()->AddComponent<ControlItem>();
    views::ViewBinder(instance)
        .Bind("_title", item->_title)
        .Bind("_description", item->_description)
        .Bind("_selected", item->_selected)
        .Bind("_unselected", item->_unselected)
        .Bind("_select", item->_select)
        .Check();
    if (auto* button = item->_select->GetComponent<platform::ui::Button>()) {
        // A Ref instead of the raw pointer lets a late click find that the item is gone.
        platform::engine::Ref<ControlItem> self(item);
        button->onClick.Subscribe([self] {
            if (auto* pressed = self.Get()) pressed->Select();
        });
    }
    return *item;
}

void ControlItem::Setup(const ControlDescription& info) {
    _title->SetText(views::LocalizedText(info.nameKey));
    _description->SetText(views::LocalizedText(info.descriptionKey));
    Type = info.type;
}

void ControlItem::SetSelected(bool selected) {
    _selected->SetActive(selected);
    _unselected->SetActive(!selected);
    _select->SetActive(!selected);
}

// The selected look's active flag is the state itself, so there is no second copy to keep in step.
bool ControlItem::Selected() const { return _selected->activeSelf(); }

}  // namespace torvane::screens
