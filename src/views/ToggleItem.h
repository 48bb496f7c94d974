#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Text;
}

namespace torvane::views {

struct ToggleItemModel {
    // Localisation key of the caption.
    std::string NameKey;
    bool Enabled = false;
};

// One on/off button with an on look, an off look and a localised caption. It reports presses
// and leaves the decision, and so its look, to its owner.
class ToggleItem final : public platform::engine::Behaviour {
public:
    // A toggle item on the root of an instance of a toggle template: the looks are the objects
    // named "_on" and "_off", the labels "_titles" when the template names one (else every
    // label under the item), and the button on the root raises EventToggle.
    static ToggleItem& On(const platform::ui::UiInstance& instance);

    void SetLooks(platform::engine::Entity* on, platform::engine::Entity* off);
    // The labels that show the caption; when never set, every label under the item.
    void SetTitles(std::vector<platform::ui::Text*> titles);

    void Init();
    void Set(bool enabled);
    void Setup(const ToggleItemModel& model);
    void PressedToggle() { EventToggle.Invoke(); }

    platform::engine::Event<> EventToggle;

private:
    platform::engine::Ref<platform::engine::Entity> _on;
    platform::engine::Ref<platform::engine::Entity> _off;
    std::vector<platform::engine::Ref<platform::ui::Text>> _titles;
    bool _hasTitles = false;
};

// The localised text of a key; the key itself while no localisation is loaded.
std::string LocalizedText(const std::string& key);

}  // namespace torvane::views
