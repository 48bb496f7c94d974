#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace torvane::platform::ui {

class Graphic;
class Text;

// A one-line text the player types into. A press gives it the keyboard (one field at a time);
// typed characters pass the validator one by one and the character limit, in UTF-16 units as
// the game counts lengths. It shows its text in `textComponent` and `placeholder` while empty.
// Listeners and the validator are the caller's own: a copy starts with none.
class InputField final : public engine::Behaviour, public PointerHandler {
public:
    // Answers the character to insert, or 0 to refuse it. `index` is where it would go.
    using Validator = std::function<char32_t(const std::string& text, int index, char32_t added)>;

    InputField() = default;
    InputField(const InputField& other);

    bool interactable = true;
    int characterLimit = 0;  // 0: none
    Validator onValidateInput;
    engine::Ref<Text> textComponent;
    engine::Ref<Graphic> placeholder;
    engine::Event<const std::string&> onValueChanged;
    engine::Event<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    // Raises onValueChanged when it changes; the limit applies, the validator does not.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    // Takes the keyboard; the field that had it ends its edit.
    void ActivateInputField();
    // Gives the keyboard back and raises onEndEdit.
    void DeactivateInputField();
    bool isFocused() const;
    // The field that has the keyboard, if any.
    static InputField* Focused();

    // Typed text (UTF-8) and editing keys, from the event system while focused.
    void TypeText(std::string_view typed);
    // "Backspace" removes the last character; "Return" and "Escape" end the edit.
    void PressKey(std::string_view key);

    bool Handles(PointerEventType type) const override { return type == PointerEventType::Click; }
    void OnPointerClick(PointerEventData&) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Start() override { UpdateLabel(); }
    void OnDisable() override;

private:
    std::string Limited(std::string text) const;
    void UpdateLabel();

    std::string _text;
};

}  // namespace torvane::platform::ui
