/*
 * Turns a template instance into an on/off button that shows one of two objects and a localised
 * caption. On wires the looks, the labels and the click, while Setup applies a model's state and
 * caption. A press only raises EventToggle; the look changes when Set is called, directly or
 * through Setup.
 */
#include "views/ToggleItem.h"

#include "foundation/text/LocalizationManager.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace torvane::views {

std::string LocalizedText(const std::string& key) {
    auto* localization = Oxbel::Modules::LocalizationManager::Instance();
    return localization && localization->Initialized() ? localization->GetLocalizedString(key) : key;
}

ToggleItem& ToggleItem::On(const platform::ui::UiInstance& instance) {
    platform::engine::Entity& root = *instance.root();
    // A template may already carry the item; it is wired, not doubled.
    auto* item = root.GetComponent<ToggleItem>();
    if (!item) item = root.AddComponent<ToggleItem>();
    item->SetLooks(&instance.Object("_on"), &instance.Object("_off"));
    if (instance.Has("_titles")) item->SetTitles({&instance.Get<platform::ui::Text>("_titles")});
    if (auto* button = root.GetComponent<platform::ui::Button>()) {
        // The handler holds a Ref, so a click that comes after the item is gone does nothing.
        platform::engine::Ref<ToggleItem> self(item);
        button->onClick.Subscribe([self] {
            if (auto* pressed = self.Get()) pressed->PressedToggle();
        });
    }
    item->Init();
    return *item;
}

void ToggleItem::SetLooks(platform::engine::Entity* on, platform::engine::Entity* off) {
    _on = on;
    _off = off;
}

void ToggleItem::SetTitles(std::vector<platform::ui::Text*> titles) {
    _titles.assign(titles.begin(), titles.end());
    // Set even for an empty list, so that Init does not replace the caller's choice with the
    // labels it finds.
    _hasTitles = true;
}

void ToggleItem::Init() {
    // The search runs once at most. Setup calls this as well, which covers an item that was not
    // made through On.
    if (_hasTitles) return;
    const auto found = entity()->GetComponentsInChildren<platform::ui::Text>(true);
    _titles.assign(found.begin(), found.end());
    _hasTitles = true;
}

void ToggleItem::Set(bool enabled) {
    // Either look may be absent; the other is still switched.
    if (auto* on = _on.Get()) on->SetActive(enabled);
    if (auto* off = _off.Get()) off->SetActive(!enabled);
}

void ToggleItem::Setup(const ToggleItemModel& model) {
    Init();
    Set(model.Enabled);
    const std::string caption = LocalizedText(model.NameKey);
    for (const auto& title : _titles) {
        if (auto* label = title.Get()) label->SetText(caption);
    }
}

}  // namespace torvane::views
