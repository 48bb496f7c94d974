/*
 * Plays the hand's press by scaling its transform while "press_down" is on. SetBool stores the
 * parameter and resets the motion at a change, and Update turns the time within the press into a
 * scale each frame.
 */
#include "views/tutorial/TutorialHandAnimator.h"

#include <cmath>
#include <numbers>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"

namespace torvane::views {

void TutorialHandAnimator::SetBool(std::string_view name, bool value) {
    auto found = _parameters.find(name);
    if (found == _parameters.end()) found = _parameters.emplace(std::string(name), false).first;
    // Setting the same value again must not restart a press under way.
    if (found->second == value) return;
    found->second = value;
    if (name == PressDown) {
        _pressTime = 0.0f;
        // Update stops writing the scale once the parameter is off, so the picture would stay
        // shrunk at whatever point it had reached.
        if (!value) transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

bool TutorialHandAnimator::GetBool(std::string_view name) const {
    const auto found = _parameters.find(name);
    return found != _parameters.end() && found->second;
}

void TutorialHandAnimator::Update() {
    if (!GetBool(PressDown)) return;
    _pressTime = std::fmod(_pressTime + platform::engine::Time::deltaTime(), kPressSeconds);
    // Down and back up once a press, smoothly at both ends.
    const float depth = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * _pressTime / kPressSeconds);
    // The scale is 1 at time 0, 0.925 at 0.15 s, 0.85 at 0.3 s, and back to 1 at 0.6 s.
    const float scale = 1.0f - (1.0f - kPressedScale) * depth;
    transform()->SetLocalScale({scale, scale, 1.0f});
}

}  // namespace torvane::views
