/*
 * Switches one floating text between its neutral, green and red looks and writes its texts.
 * BindChildren has to come first, since the other methods skip widgets that are still null.
 * Placement is the exception: it goes through the element's own rect.
 */
#include "presentation/hud/NitroFloatingTextElement.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace torvane {

namespace {
template <class T>
T* Child(platform::engine::Entity& root, std::string_view name) {
    // A missing child and a child without the wanted component both give null, which callers treat
    // as an absent part.
    auto* found = root.transform()->Find(name);
    return found ? found->entity()->GetComponent<T>() : nullptr;
}
}  // namespace

void NitroFloatingTextElement::BindChildren() {
    // The background sits on the element itself, unlike the four parts looked up below it.
    _bgImage = entity()->GetComponent<platform::ui::Image>();
    _message = Child<platform::ui::Text>(*entity(), "Message");
    _amount = Child<platform::ui::Text>(*entity(), "Amount");
    _glowGreen = Child<platform::ui::Image>(*entity(), "GlowGreen");
    _glowRed = Child<platform::ui::Image>(*entity(), "GlowRed");
}

void NitroFloatingTextElement::SetText(const std::string& source, int uiValue) {
    if (_message != nullptr) _message->SetText(source);
    // Only the label changes here; CachedAmount is left for the caller to keep in step.
    if (_amount != nullptr) _amount->SetText("+" + std::to_string(uiValue));
}

void NitroFloatingTextElement::SetYPosition(float y) {
    auto& rect = platform::ui::RectTransform::Of(*entity());
    // The current x is read back so that only the height changes.
    rect.SetAnchoredPosition({rect.anchoredPosition().x, y});
}

// Returns the element to its neutral look with both glows off. The texts, KillTime, Index and
// position stay, so reuse has to set those separately.
void NitroFloatingTextElement::Reset() {
    CachedAmount = 0;
    if (_bgImage != nullptr) _bgImage->SetColor(_regularBgColor);
    if (_glowGreen != nullptr) _glowGreen->entity()->SetActive(false);
    if (_glowRed != nullptr) _glowRed->entity()->SetActive(false);
}

// Sets both glows, not just the green one, so it also works directly after MarkInvalid without a
// Reset between.
void NitroFloatingTextElement::MarkValid() {
    if (_bgImage != nullptr) _bgImage->SetColor(_greenBgColor);
    if (_glowGreen != nullptr) _glowGreen->entity()->SetActive(true);
    if (_glowRed != nullptr) _glowRed->entity()->SetActive(false);
}

void NitroFloatingTextElement::MarkInvalid() {
    if (_bgImage != nullptr) _bgImage->SetColor(_redBgColor);
    if (_glowGreen != nullptr) _glowGreen->entity()->SetActive(false);
    if (_glowRed != nullptr) _glowRed->entity()->SetActive(true);
}

// Reads the glow's own switch, so it can be true while a parent is hidden.
bool NitroFloatingTextElement::GreenGlow() const { return _glowGreen != nullptr && _glowGreen->entity()->activeSelf(); }
bool NitroFloatingTextElement::RedGlow() const { return _glowRed != nullptr && _glowRed->entity()->activeSelf(); }

}  // namespace torvane
