#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/core/Behaviour.h"

namespace torvane::views {

// The hand picture's two looks behind named bool parameters: idle, and with "press_down" on, a
// press that shrinks the picture and lets it go again, over and over.
class TutorialHandAnimator final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view PressDown = "press_down";
    // One press, down and up.
    static constexpr float kPressSeconds = 0.6f;
    // The picture's scale at the bottom of a press.
    static constexpr float kPressedScale = 0.85f;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

protected:
    void Update() override;

private:
    std::map<std::string, bool, std::less<>> _parameters;
    float _pressTime = 0.0f;
};

}  // namespace torvane::views
