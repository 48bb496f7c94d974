/*
 * Spins its object around one axis: Update turns the finger's movement into a wanted speed, eases
 * _rotationSpeed toward it and adds that speed to _angle. Without an accepted drag,
 * RestoreRotation brings the speed back. IgnoreDrag decides once per press whether it belongs to
 * the interface, and the release clears that decision.
 */
#include "screens/garage/DraggableRotator.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace torvane::screens {

using platform::engine::Input;
using platform::engine::Vector2;

void DraggableRotator::OnEnable() {
    _angle = _initialAngle;
    _rotationSpeed = _targetSpeed;
    _enabledFor = 0.0f;
}

bool DraggableRotator::UIClick(Vector2 point) const {
    for (auto* canvas : platform::engine::Object::FindAllOfType<platform::ui::Canvas>()) {
        for (const auto* graphic : canvas->RaycastAll(point)) {
            // A graphic with the kDontIgnoreDragTag tag lets drags through; one hit without it is
            // enough to claim the press.
            if (graphic && graphic->entity() && !graphic->entity()->CompareTag(kDontIgnoreDragTag)) return true;
        }
    }
    return false;
}

// The first answer holds until release, so a drag begun on the object continues over buttons, and
// one begun on a button never turns it.
bool DraggableRotator::IgnoreDrag(Vector2 point) {
    if (_fistTouch) return false;
    if (_uiCLick) return true;
    if (UIClick(point)) {
        _uiCLick = true;
        return true;
    }
    _fistTouch = true;
    return false;
}

void DraggableRotator::RestoreRotation(float deltaTime) {
    // Pulls toward the target speed: from 0 toward 10, at intensity 5 and 0.02 seconds, it adds 1.
    if (_resetSpeedIntensity > 0.0f) _rotationSpeed += deltaTime * _resetSpeedIntensity * (_targetSpeed - _rotationSpeed);
    // A damped spring toward the target angle.
    if (_resetAngleIntensity > 0.0f)
        _rotationSpeed += deltaTime * (_resetAngleIntensity * (_targetAngle - _angle) - _rotationSpeed * _resetAngleDamp);
}

void DraggableRotator::Update() {
    const float deltaTime = platform::engine::Time::deltaTime();
    _enabledFor += deltaTime;
    const bool accepted = _dragEnabled && _enabledFor >= EnableDelaySeconds;
    const bool mouse = Input::GetMouseButton(0);
    const bool touching = Input::touchCount() > 0;

    bool ignore = false;
    if (mouse) {
        const auto position = Input::mousePosition();
        ignore = IgnoreDrag({position.x, position.y});
    }
    if (touching) ignore = IgnoreDrag(Input::GetTouch(0).position);

    if ((mouse || touching) && accepted) {
        float wanted = 0.0f;
        if (ignore) {
            RestoreRotation(deltaTime);
        } else if (touching) {
            const auto& touch = Input::GetTouch(0);
            // Without this, the first delta would be measured from the previous touch and jerk the
            // object.
            if (touch.phase == platform::engine::TouchPhase::Began) _lastTouchPosition = touch.position;
            const Vector2 delta = touch.position - _lastTouchPosition;
            _lastTouchPosition = touch.position;
            wanted = (_dragDirection == DragDirection::Horizontal ? delta.x : delta.y) * _sensivity / -10.0f;
        }
        // A held mouse or a still finger leaves wanted at 0, which brakes the spin.
        _rotationSpeed += (wanted - _rotationSpeed) * _dragSmooth * deltaTime;
    } else {
        _fistTouch = false;
        _uiCLick = false;
        RestoreRotation(deltaTime);
    }

    _angle += _rotationSpeed * deltaTime;
    // Keeps the angle within half a turn of the target, so the spring takes the short way: with
    // target 0, 190 becomes -170.
    if (_angle > _targetAngle + 180.0f) {
        _angle -= 360.0f;
        if (_angle < _targetAngle - 180.0f) _angle += 360.0f;
    } else if (_angle < _targetAngle - 180.0f) {
        _angle += 360.0f;
    }
    transform()->SetLocalRotation(platform::engine::Quaternion::AngleAxis(_angle, _rotationAxis));
}

}  // namespace torvane::screens
