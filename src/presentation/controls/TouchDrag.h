#pragma once

#include <functional>
#include <vector>

#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/input/Input.h"
#include "presentation/controls/ScreenRect.h"

namespace torvane {

// The finger tracker of the touch panels: which fingers are down, where, and how far they
// moved this frame. Phones read the engine's touch list; the desktop reads the mouse as the
// one finger 0. A finger that starts over a widget (a brake button) or inside an ignore
// rectangle is never tracked.
class TouchDrag : public platform::engine::ScriptBehaviour {
public:
    struct Finger {
        Vector2 LastPosition;  // screen pixels
        Vector2 InputDelta;    // inches
        int TrackId = 0;       // the touch's finger id; 0 for the mouse
        float StartTime = 0.0f;
        float StartedMovingTime = 0.0f;  // 0 until it first moves
        Vector2 StartPosition;
        float Pressure = 0.0f;
        platform::engine::TouchPhase Phase = platform::engine::TouchPhase::Began;
        float DeltaTime = 0.0f;
        bool HasMoved = false;
    };

    static constexpr float DefaultDpi = 160.0f;
    static constexpr float TapMaxSeconds = 0.2f;

    // Scene values.
    std::vector<ScreenRect> ignoreRects;
    bool multiTouch = false;
    float tapTolerance = 3.0f;  // px
    float minimumPressureToFire = 5.0f;
    // The touch list on a phone, the mouse elsewhere.
    bool touchPath = false;
    // The screen's dots per inch; outside (0, 1000) the default is taken.
    float screenDpi = 0.0f;
    // Whether a screen point lies over a widget of the UI layer; none means never.
    std::function<bool(Vector2)> isOverUi;

    bool FirstClick = true;
    float DragMod = 1.0f;
    Vector2 AccumulatedInputDelta;
    std::function<void(Vector2)> TapHappened;
    std::function<void()> PressureHappened;

    // The frame's fingers from the engine's input; the controls' view calls it each frame.
    void Track();

    const std::vector<Finger>& Fingers() const { return _fingers; }
    bool Tracking() const { return _tracking; }

protected:
    void Awake() override;

private:
    void UpdateTouches();
    void UpdateMouse();
    bool OverUi(Vector2 position) const { return isOverUi && isOverUi(position); }
    bool InsideIgnoreRect(Vector2 position) const;
    Finger* FindFinger(int id);
    void TapTest(const Finger& finger) const;
    void PressureTest(const Finger& finger) const;

    bool _tracking = false;
    std::vector<Finger> _fingers;
};

}  // namespace torvane
