#pragma once

#include <string_view>

#include "config/driving/ControlType.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"
#include "screens/settings/ControlsDescriptionData.h"

namespace torvane::platform::ui {
class Text;
}

namespace torvane::screens {

// One control scheme of the settings: its name and description, a selected and an unselected
// look, and a select button shown while it is not selected.
class ControlItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "ControlItem";

    static ControlItem& On(const platform::ui::UiInstance& instance);

    void Setup(const ControlDescription& info);
    void SetSelected(bool selected);
    void Select() { EventControlSelected.Invoke(Type); }
    bool Selected() const;

    ControlType Type = ControlType::None;
    platform::engine::Event<ControlType> EventControlSelected;

private:
    platform::ui::Text* _title = nullptr;
    platform::ui::Text* _description = nullptr;
    platform::engine::Entity* _selected = nullptr;
    platform::engine::Entity* _unselected = nullptr;
    platform::engine::Entity* _select = nullptr;
};

}  // namespace torvane::screens
