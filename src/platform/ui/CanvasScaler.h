#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Vector2.h"

namespace torvane::platform::ui {

class Canvas;

// Scales a canvas with its screen, as a phone's menu canvas does: the layout is made for a
// reference resolution, and the scale factor follows the screen's width, its height, or a
// blend of both (matchWidthOrHeight 0 follows the width, 1 the height). The blend is taken on
// a logarithmic scale, so a screen twice as wide and half as high as the reference keeps a
// factor of 1 at 0.5. Applied every frame, before the canvas is laid out and drawn.
class CanvasScaler final : public engine::Behaviour {
public:
    engine::Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    // The factor for that screen; 1 for an empty screen or reference.
    static float ScaleFactorFor(int screenWidth, int screenHeight, engine::Vector2 referenceResolution, float matchWidthOrHeight);
    // Sets the canvas's factor for its present screen.
    void Apply();

protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace torvane::platform::ui
