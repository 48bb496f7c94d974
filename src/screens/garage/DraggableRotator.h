#pragma once

#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::ui {
class Graphic;
}

namespace torvane::screens {

// Spins its object about an axis while a finger drags across the screen outside the UI, lets
// the spin coast and settle back toward a rest angle or an idle speed, like a turntable. A
// press is judged once, on its first frame: one that starts on the UI never spins the object.
// For half a second after it is enabled it only settles, so the press that opened the screen
// spins nothing.
class DraggableRotator final : public platform::engine::Behaviour {
public:
    enum class DragDirection { Horizontal = 0, Vertical = 1 };
    static constexpr const char* kDontIgnoreDragTag = "DontIgnoreDrag";
    static constexpr float EnableDelaySeconds = 0.5f;

    void EnableDrag() { _dragEnabled = true; }
    void DisableDrag() { _dragEnabled = false; }

    float angle() const { return _angle; }
    float rotationSpeed() const { return _rotationSpeed; }

    // Degrees per second of spin per pixel of drag per frame, divided by -10.
    float _sensivity = 3.0f;
    float _dragSmooth = 8.0f;
    platform::engine::Vector3 _rotationAxis = platform::engine::Vector3::Up();
    DragDirection _dragDirection = DragDirection::Horizontal;
    float _resetAngleIntensity = 0.0f;
    float _resetAngleDamp = 0.0f;
    float _targetAngle = 0.0f;
    float _initialAngle = 0.0f;
    float _resetSpeedIntensity = 1.5f;
    float _targetSpeed = 12.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    // A UI graphic under the screen point, other than those tagged to let drags through.
    bool UIClick(platform::engine::Vector2 point) const;
    bool IgnoreDrag(platform::engine::Vector2 point);
    void RestoreRotation(float deltaTime);

    bool _dragEnabled = true;
    float _angle = 0.0f;
    float _rotationSpeed = 0.0f;
    platform::engine::Vector2 _lastTouchPosition;
    bool _fistTouch = false;
    bool _uiCLick = false;
    float _enabledFor = 0.0f;
};

}  // namespace torvane::screens
