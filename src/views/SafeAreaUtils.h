#pragma once

#include "platform/engine/math/Vector2.h"
#include "platform/ui/Rect.h"

namespace torvane::platform::ui {
class Canvas;
}

namespace torvane::views {

// The screen's safe area (clear of notches, round corners and system bars) and the insets it
// leaves per side, in pixels. The canvas stands for the screen: its size and the safe area the
// platform reported to it. A developer may preview notched phones through SimulatedDevice.
class SafeAreaUtils {
public:
    enum class SimulatedDeviceType { None = 0, iPhoneX = 1, iPhoneXsMax = 2, Pixel3XL = 3, OneVision = 4, Notchless = 5 };

    static inline SimulatedDeviceType SimulatedDevice = SimulatedDeviceType::None;

    // From the bottom-left corner of the screen.
    static platform::ui::Rect GetSafeArea(const platform::ui::Canvas& screen);
    // (right inset, left inset).
    static platform::engine::Vector2 HorizontalOffset(const platform::ui::Canvas& screen);
    // (top inset, bottom inset).
    static platform::engine::Vector2 VerticalOffset(const platform::ui::Canvas& screen);
    static float GetNormalizedHeight(const platform::ui::Canvas& screen);

private:
    // x, y, width, height as fractions of the screen.
    static platform::ui::Rect NormalizedSafeArea(SimulatedDeviceType device);
};

}  // namespace torvane::views
