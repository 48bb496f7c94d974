#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"

namespace torvane {

class FlyPath;

// One control node of a fly path: a child object whose pose the path passes through, with the
// speed multiplier at the node and the pause the mover makes on arriving.
class PathNode final : public platform::engine::Behaviour {
public:
    float SpeedMultiplier() const { return _speedMultiplier; }
    void SetSpeedMultiplier(float value) { _speedMultiplier = value; }
    float WaitTime() const { return _waitTime; }
    void SetWaitTime(float value) { _waitTime = value; }
    FlyPath* PathManager() const { return _path; }
    void SetPathManager(FlyPath* path) { _path = path; }

    void Arrive() { EventOnArrive.Invoke(); }

    platform::engine::Event<> EventOnArrive;

protected:
    void OnDestroy() override;

private:
    float _speedMultiplier = 1.0f;
    float _waitTime = 0.0f;
    FlyPath* _path = nullptr;
};

}  // namespace torvane
