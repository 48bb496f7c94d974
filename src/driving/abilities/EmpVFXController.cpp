/*
 * Switches the EMP visuals from warning to wave and grows the wave each frame. PlayEffect sets the
 * target scale and the flag without which Update does nothing.
 */
#include "driving/abilities/EmpVFXController.h"

#include "platform/engine/core/Time.h"

namespace torvane {

void EmpVFXController::PlayAlert() {
    if (AlertTrigger) AlertTrigger->Play();
}

void EmpVFXController::PlayEffect(float radius) {
    _activated = true;
    if (AlertTrigger) AlertTrigger->Stop();
    _initialScale = Vector3::One();
    // The scale is a diameter: radius 40 gives 80 by 3 by 80.
    _targetScale = Vector3(2.0f * radius, 3.0f, 2.0f * radius);
    if (ActivateTrigger) ActivateTrigger->Play();
}

void EmpVFXController::Update() {
    if (!_activated) return;
    _timer += platform::engine::Time::deltaTime() * GrowthPerSecond;
    if (ActivateTrigger) ActivateTrigger->transform()->SetLocalScale(Vector3::Lerp(_initialScale, _targetScale, _timer));
}

void EmpVFXController::OnCloned(const platform::engine::CloneMap& map) {
    // A clone must drive its own triggers, not those of its source.
    AlertTrigger = map.Map(AlertTrigger);
    ActivateTrigger = map.Map(ActivateTrigger);
}

}  // namespace torvane
