#pragma once

#include <string>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Color.h"

namespace torvane {

namespace platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace platform::ui

// One floating text of the energy bar: the reward's name and "+" the energy it paid, on a
// background that turns green when the reward counts and red when it was lost.
class NitroFloatingTextElement final : public platform::engine::Behaviour {
public:
    // The element's own parts are found on its children by name: Message, Amount, GlowGreen, GlowRed.
    void BindChildren();

    void SetText(const std::string& source, int uiValue);
    void SetYPosition(float y);
    void Reset();
    void MarkValid();
    void MarkInvalid();

    platform::ui::Text* message() const { return _message; }
    platform::ui::Text* amount() const { return _amount; }
    bool GreenGlow() const;
    bool RedGlow() const;

    float KillTime = 0.0f;
    int CachedAmount = 0;
    int Index = 0;

    platform::engine::Color _regularBgColor{0.05f, 0.08f, 0.13f, 0.75f};
    platform::engine::Color _greenBgColor{0.1f, 0.45f, 0.2f, 0.85f};
    platform::engine::Color _redBgColor{0.55f, 0.12f, 0.1f, 0.85f};

private:
    platform::ui::Text* _message = nullptr;
    platform::ui::Text* _amount = nullptr;
    platform::ui::Image* _bgImage = nullptr;
    platform::ui::Image* _glowGreen = nullptr;
    platform::ui::Image* _glowRed = nullptr;
};

}  // namespace torvane
