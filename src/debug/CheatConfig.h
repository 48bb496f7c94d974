#pragma once

#include <memory>
#include <string>

#include "config/tours/ConfigModeData.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Ref.h"

namespace torvane::platform::engine {
class Entity;
}

namespace torvane::platform::ui {
class Image;
class InputField;
class Slider;
class Text;
}  // namespace torvane::platform::ui

namespace torvane {

// A debug-menu row that edits one tunable setting: a slider with its value as text for a
// number, or a check mark for an on/off setting, and a reset to the record's default. The
// row's template binds its widgets to SliderUpdated, InputFieldEdited, UpdateToggle and
// SetValueToDefault. Numbers are shown with one decimal and read with a decimal point, as
// the settings' own keys write them.
class CheatConfig final : public platform::engine::Behaviour {
public:
    struct Widgets {
        platform::ui::Slider* slider = nullptr;
        platform::ui::InputField* inputField = nullptr;
        platform::ui::Text* name = nullptr;
        platform::ui::Image* toggle = nullptr;
        platform::engine::Entity* floatGroup = nullptr;
        platform::engine::Entity* toggleGroup = nullptr;
    };
    void SetWidgets(const Widgets& widgets);

    void Setup(std::shared_ptr<const ConfigData> config, float val);
    void Setup(std::shared_ptr<const ConfigData> config, bool val);
    void UpdateToggle();
    void SliderUpdated(float val);
    // A text that is not a finite decimal number changes nothing.
    void InputFieldEdited(const std::string& value);
    void SetValueToDefault();

    const std::shared_ptr<const ConfigData>& Data() const { return _configData; }
    float Value() const { return _value; }
    bool ValueBool() const { return _valueBool; }

private:
    void ShowValue();
    void ShowCheckMark();
    void ShowName();

    platform::engine::Ref<platform::ui::Slider> _slider;
    platform::engine::Ref<platform::ui::InputField> _inputField;
    platform::engine::Ref<platform::ui::Text> _name;
    platform::engine::Ref<platform::ui::Image> _toggle;
    platform::engine::Ref<platform::engine::Entity> _floatGroup;
    platform::engine::Ref<platform::engine::Entity> _toggleGroup;
    float _value = 0.0f;
    bool _valueBool = false;
    std::shared_ptr<const ConfigData> _configData;
};

}  // namespace torvane
