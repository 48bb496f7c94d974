/*
 * Keeps the text of an input field, its label and placeholder, and which field has the keyboard.
 * Typed characters and Backspace go through SetText, so the limit, the label and onValueChanged
 * are handled in one place. Focus is a single reference shared by all fields; activating one ends
 * the edit of the one before, and typing or keys sent to a field without focus are ignored.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/text/Utf8.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace torvane::platform::ui {

namespace {

engine::Ref<InputField>& focused() {
    static engine::Ref<InputField> field;
    return field;
}

}  // namespace

// The events and the validator are left out on purpose of the list, so they start empty in the
// copy.
InputField::InputField(const InputField& other)
    : engine::Behaviour(other),
      interactable(other.interactable),
      characterLimit(other.characterLimit),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      _text(other._text) {}

void InputField::OnCloned(const engine::CloneMap& map) {
    // The copy constructor took over the original's references; the map gets to replace them with
    // their counterparts in the clone.
    textComponent = map.Map(textComponent);
    placeholder = map.Map(placeholder);
}

std::string InputField::Limited(std::string text) const {
    if (characterLimit <= 0) return text;
    std::string kept;
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t codePoint = engine::NextCodePoint(text, i);
        // A character that needs two units is kept whole or not at all.
        const std::size_t size = codePoint >= 0x10000 ? 2 : 1;
        // Stops instead of skipping, so the result is a prefix of the text. With a limit of 3, two
        // letters and a character of two units keep just the letters.
        if (units + size > static_cast<std::size_t>(characterLimit)) break;
        units += size;
        engine::AppendCodePoint(kept, codePoint);
    }
    return kept;
}

void InputField::SetText(std::string text) {
    text = Limited(std::move(text));
    // Compared after limiting, so input that the limit cuts away entirely raises no event.
    if (text == _text) return;
    _text = std::move(text);
    UpdateLabel();
    onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string text) {
    _text = Limited(std::move(text));
    UpdateLabel();
}

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled()) return;
    InputField* previous = Focused();
    if (previous == this) return;
    if (previous) previous->DeactivateInputField();
    focused() = this;
}

void InputField::DeactivateInputField() {
    if (Focused() != this) return;
    // Focus is cleared before the event, so a listener sees this field as unfocused and a nested
    // call returns at the check above.
    focused().Reset();
    onEndEdit.Invoke(_text);
}

bool InputField::isFocused() const { return Focused() == this; }

InputField* InputField::Focused() { return focused().Get(); }

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::TypeText(std::string_view typed) {
    if (!isFocused()) return;
    // Works on a copy: the validator sees the characters accepted so far, and onValueChanged is
    // raised at most once per call.
    std::string text = _text;
    for (std::size_t i = 0; i < typed.size();) {
        char32_t codePoint = engine::NextCodePoint(typed, i);
        if (codePoint < 0x20 || codePoint == 0x7F) continue;
        if (onValidateInput) {
            codePoint = onValidateInput(text, static_cast<int>(engine::Utf16Length(text)), codePoint);
            if (codePoint == 0) continue;
        }
        // Measured after validation, because the validator may answer a different character.
        const std::size_t size = codePoint >= 0x10000 ? 2 : 1;
        if (characterLimit > 0 && engine::Utf16Length(text) + size > static_cast<std::size_t>(characterLimit)) break;
        engine::AppendCodePoint(text, codePoint);
    }
    SetText(std::move(text));
}

void InputField::PressKey(std::string_view key) {
    if (!isFocused()) return;
    if (key == "Backspace") {
        if (!_text.empty()) SetText(_text.substr(0, engine::LastCodePointStart(_text)));
    } else if (key == "Return" || key == "Escape") {
        DeactivateInputField();
    }
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::UpdateLabel() {
    if (textComponent) textComponent->SetText(_text);
    if (placeholder) placeholder->SetEnabled(_text.empty());
}

}  // namespace torvane::platform::ui
