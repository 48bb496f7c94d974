#pragma once

#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/render/InputEvent.h"

namespace torvane::platform::ui {

class Canvas;

// A focus among the canvas's widgets for keyboards and game controllers: the arrow keys, the
// d-pad or the left stick move it to the next button, toggle, slider or input field in that
// direction, and Return, Space or the controller's A button press it (a click, a flip, or
// the start of an edit).
//
// A move goes to the nearest widget whose centre lies ahead, within 45 degrees either side,
// favouring those straight ahead (distance along the direction plus twice the distance
// across). With nothing focused, any move focuses the top-left widget. Only active,
// interactable widgets outside non-interactable canvas groups take the focus; one that stops
// being so is dropped on the next move. The stick moves once when pushed past 0.5 and again
// only after coming back under 0.25.
class FocusNavigator {
public:
    enum class Direction { Up, Down, Left, Right };

    explicit FocusNavigator(Canvas& canvas);

    // Whether the event moved or pressed the focus.
    bool Handle(const render::InputEvent& event);
    bool Move(Direction direction);
    bool Submit();

    engine::Behaviour* focused() const { return _focused.Get(); }
    void Focus(engine::Behaviour* widget);
    // Raised with the newly focused widget.
    engine::Event<engine::Behaviour*> onFocusChanged;

    // The widgets that may take the focus now.
    std::vector<engine::Behaviour*> Candidates() const;

private:
    bool Stick(float x, float y);

    engine::Ref<Canvas> _canvas;
    engine::Ref<engine::Behaviour> _focused;
    float _stickX = 0.0f;
    float _stickY = 0.0f;
    bool _stickArmed = true;
};

}  // namespace torvane::platform::ui
