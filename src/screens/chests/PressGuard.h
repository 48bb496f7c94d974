#pragma once

#include "platform/engine/core/Time.h"

namespace torvane::screens {

// A pop-up opened by a tap takes no press for a moment after it is shown, so that the second
// tap of a double tap on what opened it does not press the button it shows under the pointer.
class PressGuard {
public:
    static constexpr float Seconds = 0.25f;

    void Shown() { _shownAt = platform::engine::Time::unscaledTime(); }
    bool Ready() const { return platform::engine::Time::unscaledTime() - _shownAt >= Seconds; }

private:
    float _shownAt = -Seconds;
};

}  // namespace torvane::screens
