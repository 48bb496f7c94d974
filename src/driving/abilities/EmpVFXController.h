#pragma once

#include "driving/abilities/FXTrigger.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// The EMP's warning and wave. The wave grows from unit scale to the pulse's diameter in
// 0.25 s once the warning is over.
class EmpVFXController : public platform::engine::ScriptBehaviour {
public:
    static constexpr float GrowthPerSecond = 4.0f;

    platform::engine::Ref<FXTrigger> AlertTrigger;
    platform::engine::Ref<FXTrigger> ActivateTrigger;
    Vector3 TargetPosition;

    void PlayAlert();
    void PlayEffect(float radius);

    bool Activated() const { return _activated; }

protected:
    void Update() override;
    void OnCloned(const platform::engine::CloneMap& map) override;

private:
    Vector3 _initialScale = Vector3::One();
    Vector3 _targetScale = Vector3::One();
    float _timer = 0.0f;
    bool _activated = false;
};

}  // namespace torvane
