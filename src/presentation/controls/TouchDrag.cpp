/*
 * Turns raw touches or the mouse into a list of tracked fingers, a summed drag for the frame and
 * tap and pressure callbacks. Track picks the touch or the mouse path; both clear the sum first,
 * then add, move or drop entries in the shared finger list. Awake sets the scale from pixels to
 * inches that both paths apply. The callbacks run synchronously inside Track, while the list is
 * being worked on.
 */
#include "presentation/controls/TouchDrag.h"

#include <algorithm>

#include "platform/engine/core/Time.h"

namespace torvane {

using platform::engine::Input;
using platform::engine::Time;
using platform::engine::Touch;
using platform::engine::TouchPhase;

void TouchDrag::Awake() {
    // A NaN or out-of-range value falls back to the default: 1/160 gives 0.00625 inch per pixel,
    // so a 32 pixel drag is 0.2 inch.
    const float dpi = screenDpi > 0.0f && screenDpi < 1000.0f ? screenDpi : DefaultDpi;
    DragMod = 1.0f / dpi;
}

void TouchDrag::Track() {
    if (touchPath) {
        UpdateTouches();
    } else {
        UpdateMouse();
    }
}

bool TouchDrag::InsideIgnoreRect(Vector2 position) const {
    return std::any_of(ignoreRects.begin(), ignoreRects.end(),
                       [position](const ScreenRect& rect) { return rect.StrictlyEncloses(position); });
}

// The pointer leads into the vector, so it holds only until the next push_back or erase.
TouchDrag::Finger* TouchDrag::FindFinger(int id) {
    const auto it = std::find_if(_fingers.begin(), _fingers.end(), [id](const Finger& finger) { return finger.TrackId == id; });
    return it == _fingers.end() ? nullptr : &*it;
}

// Compares the start with the last recorded position, not the path travelled, so a finger that
// wanders off and comes back in time still taps. Both limits are strict, and an empty callback is
// skipped because calling it would throw.
void TouchDrag::TapTest(const Finger& finger) const {
    const bool shortMove = Vector2::Distance(finger.StartPosition, finger.LastPosition) < tapTolerance;
    const bool quick = Time::time() - finger.StartTime < TapMaxSeconds;
    if (shortMove && quick && !OverUi(finger.LastPosition) && TapHappened) TapHappened(finger.LastPosition);
}

void TouchDrag::PressureTest(const Finger& finger) const {
    if (finger.Pressure > minimumPressureToFire && !OverUi(finger.LastPosition) && PressureHappened) PressureHappened();
}

void TouchDrag::UpdateTouches() {
    AccumulatedInputDelta = Vector2::Zero();
    const float now = Time::time();
    for (const Touch& touch : Input::touches()) {
        const bool ignored = InsideIgnoreRect(touch.position) || OverUi(touch.position);
        // The sum takes the engine's own deltas, so the fixed first nudge below alters only the
        // finger's InputDelta.
        if (!ignored && (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary)) {
            AccumulatedInputDelta += touch.deltaPosition * DragMod;
        }
        switch (touch.phase) {
            case TouchPhase::Began: {
                // A touch refused here gets no Finger, so FindFinger returns null for its later
                // phases, even after it slides off the widget.
                if (ignored || (!multiTouch && _tracking)) break;
                _tracking = true;
                Finger finger;
                finger.LastPosition = finger.StartPosition = touch.position;
                finger.TrackId = touch.fingerId;
                finger.StartTime = now;
                finger.Pressure = touch.pressure;
                finger.Phase = touch.phase;
                finger.DeltaTime = touch.deltaTime;
                _fingers.push_back(finger);
                PressureTest(_fingers.back());
                break;
            }
            case TouchPhase::Moved: {
                Finger* finger = FindFinger(touch.fingerId);
                if (finger == nullptr || !_tracking) break;
                Vector2 d = touch.position - finger->LastPosition;
                if (!finger->HasMoved && d.SqrMagnitude() > 0.0f) {
                    // The first move counts as a fixed nudge, so the finger's own jitter on
                    // landing does not become a swipe.
                    finger->HasMoved = true;
                    // A first move of (30, 40) pixels becomes (1.2, 1.6). LastPosition still takes
                    // the real position, so the dropped distance does not turn up in the next
                    // delta.
                    d = d.Normalized() * 2.0f;
                }
                if (finger->StartedMovingTime == 0.0f) finger->StartedMovingTime = now;
                finger->InputDelta = d * DragMod;
                finger->LastPosition = touch.position;
                finger->Pressure = touch.pressure;
                finger->Phase = touch.phase;
                finger->DeltaTime = touch.deltaTime;
                PressureTest(*finger);
                break;
            }
            case TouchPhase::Stationary: {
                Finger* finger = FindFinger(touch.fingerId);
                if (finger == nullptr) break;
                finger->InputDelta = (touch.position - finger->LastPosition) * DragMod;
                finger->LastPosition = touch.position;
                finger->Pressure = touch.pressure;
                finger->Phase = touch.phase;
                finger->DeltaTime = touch.deltaTime;
                PressureTest(*finger);
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                Finger* finger = FindFinger(touch.fingerId);
                if (finger == nullptr) break;
                // Tested before the erase, so a size of 1 means that this is the last finger down.
                if (_fingers.size() == 1) _tracking = false;
                TapTest(*finger);
                // The id is copied because the erase shifts elements within the vector, and the
                // pointer may then refer to another finger.
                const int id = finger->TrackId;
                std::erase_if(_fingers, [id](const Finger& f) { return f.TrackId == id; });
                break;
            }
        }
    }
}

void TouchDrag::UpdateMouse() {
    AccumulatedInputDelta = Vector2::Zero();
    const Vector3 mouse3 = Input::mousePosition();
    const Vector2 mouse{mouse3.x, mouse3.y};
    if (!Input::GetMouseButton(0)) {
        _tracking = false;
        FirstClick = true;
        // The tap is judged before the list is cleared, on the last position seen while the button
        // was held.
        if (const Finger* finger = FindFinger(0)) TapTest(*finger);
        _fingers.clear();
        return;
    }
    if (FirstClick) {
        FirstClick = false;
        // A press that starts over a widget makes no finger until the button is released.
        if (OverUi(mouse)) return;
        Finger finger;
        finger.TrackId = 0;
        finger.Phase = TouchPhase::Began;
        finger.StartTime = Time::time();
        finger.LastPosition = finger.StartPosition = mouse;
        _fingers.push_back(finger);
        _tracking = true;
        return;
    }
    // Empty while held means the press began over a widget. FirstClick is already false, so
    // dragging off the widget starts nothing.
    if (_fingers.empty()) return;
    Finger& finger = _fingers.front();
    finger.InputDelta = (mouse - finger.LastPosition) * DragMod;
    finger.LastPosition = mouse;
    if (finger.StartedMovingTime == 0.0f) finger.StartedMovingTime = Time::time();
    finger.Phase = TouchPhase::Moved;
    AccumulatedInputDelta += finger.InputDelta;
}

}  // namespace torvane
