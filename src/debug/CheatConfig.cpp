/*
 * Runs one settings row. Setup chooses the number or the on/off form by the type of the value it
 * is given, then fills the widgets. Later edits update _value or _valueBool first and then refresh
 * the widgets from it, and each widget is tested before use, so a row may lack some of them.
 */
#include "debug/CheatConfig.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace torvane {

namespace {

// Rounds for display only: 1.26 shows as "1.3" while _value stays 1.26. The largest float has 39
// digits before the point, so 64 characters are enough.
std::string OneDecimal(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

}  // namespace

void CheatConfig::SetWidgets(const Widgets& widgets) {
    _slider = widgets.slider;
    _inputField = widgets.inputField;
    _name = widgets.name;
    _toggle = widgets.toggle;
    _floatGroup = widgets.floatGroup;
    _toggleGroup = widgets.toggleGroup;
}

// The argument must be exactly a float or a bool: an int or a double converts equally well to both
// overloads and does not compile.
void CheatConfig::Setup(std::shared_ptr<const ConfigData> config, float val) {
    if (auto* group = _floatGroup.Get()) group->SetActive(true);
    if (auto* group = _toggleGroup.Get()) group->SetActive(false);
    _value = val;
    _configData = std::move(config);
    // The range is set before ShowValue places the value, so the slider is not still on the
    // previous record's bounds.
    if (auto* slider = _slider.Get(); slider && _configData) slider->SetRange(_configData->Min(), _configData->Max());
    ShowName();
    ShowValue();
}

void CheatConfig::Setup(std::shared_ptr<const ConfigData> config, bool val) {
    if (auto* group = _floatGroup.Get()) group->SetActive(false);
    if (auto* group = _toggleGroup.Get()) group->SetActive(true);
    _configData = std::move(config);
    ShowName();
    _valueBool = val;
    ShowCheckMark();
}

void CheatConfig::UpdateToggle() {
    _valueBool = !_valueBool;
    ShowCheckMark();
}

// Only the text is refreshed, as the slider already stands at this value.
void CheatConfig::SliderUpdated(float val) {
    _value = val;
    if (auto* field = _inputField.Get()) field->SetTextWithoutNotify(OneDecimal(_value));
}

void CheatConfig::InputFieldEdited(const std::string& value) {
    float parsed = 0.0f;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, parsed);
    // Empty text gives an error, "1.5x" stops before the end, and "inf" or "nan" parses but is not
    // finite; in each case _value is untouched.
    if (error != std::errc() || stop != end || !std::isfinite(parsed)) return;
    _value = parsed;
    ShowValue();
}

// Resets both the number and the flag, because the row does not record which form it is in; the
// other form's group is inactive.
void CheatConfig::SetValueToDefault() {
    if (!_configData) return;
    _value = _configData->DefaultValue();
    _valueBool = _configData->DefaultTrackAssist();
    ShowValue();
    ShowCheckMark();
}

void CheatConfig::ShowValue() {
    // Without notifying, so that a slider bound to SliderUpdated does not echo the value back.
    if (auto* slider = _slider.Get()) slider->SetValueWithoutNotify(_value);
    if (auto* field = _inputField.Get()) field->SetTextWithoutNotify(OneDecimal(_value));
}

void CheatConfig::ShowCheckMark() {
    if (auto* mark = _toggle.Get()) mark->SetEnabled(_valueBool);
}

void CheatConfig::ShowName() {
    if (auto* label = _name.Get(); label && _configData) label->SetText(_configData->DisplayName());
}

}  // namespace torvane
