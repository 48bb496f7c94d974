/*
 * Works out the safe rectangle in pixels, taken from the canvas or, while a device is simulated,
 * from fixed fractions scaled to the canvas size. The insets are what remains between that
 * rectangle and the screen edges, so they follow the simulation as well.
 */
#include "views/SafeAreaUtils.h"

#include "platform/ui/Canvas.h"

namespace torvane::views {

using platform::ui::Rect;

Rect SafeAreaUtils::NormalizedSafeArea(SimulatedDeviceType device) {
    switch (device) {
        case SimulatedDeviceType::iPhoneX: return {0.0f, 0.04187192f, 1.0f, 0.9039409f};
        case SimulatedDeviceType::iPhoneXsMax: return {0.0f, 0.03794643f, 1.0f, 0.9129464f};
        case SimulatedDeviceType::Pixel3XL: return {0.0f, 0.0f, 1.0f, 0.94222975f};
        case SimulatedDeviceType::OneVision: return {0.0f, 0.0f, 1.0f, 0.9337302f};
        case SimulatedDeviceType::None:
        case SimulatedDeviceType::Notchless: break;
    }
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

Rect SafeAreaUtils::GetSafeArea(const platform::ui::Canvas& screen) {
    const auto width = static_cast<float>(screen.screenWidth());
    const auto height = static_cast<float>(screen.screenHeight());
    if (SimulatedDevice == SimulatedDeviceType::None) return screen.safeArea();
    const Rect normalized = NormalizedSafeArea(SimulatedDevice);
    // On a 1000 by 2000 screen iPhoneX gives y = 83.7 and height = 1807.9, which leaves insets of
    // about 83.7 at the bottom and 108.4 at the top.
    return {normalized.x * width, normalized.y * height, normalized.width * width, normalized.height * height};
}

platform::engine::Vector2 SafeAreaUtils::HorizontalOffset(const platform::ui::Canvas& screen) {
    const Rect safe = GetSafeArea(screen);
    return {static_cast<float>(screen.screenWidth()) - (safe.x + safe.width), safe.x};
}

platform::engine::Vector2 SafeAreaUtils::VerticalOffset(const platform::ui::Canvas& screen) {
    const Rect safe = GetSafeArea(screen);
    return {static_cast<float>(screen.screenHeight()) - (safe.y + safe.height), safe.y};
}

float SafeAreaUtils::GetNormalizedHeight(const platform::ui::Canvas& screen) {
    if (SimulatedDevice == SimulatedDeviceType::None) {
        // A canvas without a height counts as fully safe, which avoids dividing by zero.
        return screen.screenHeight() > 0 ? screen.safeArea().height / static_cast<float>(screen.screenHeight()) : 1.0f;
    }
    return NormalizedSafeArea(SimulatedDevice).height;
}

}  // namespace torvane::views
