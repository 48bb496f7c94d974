#pragma once

#include <array>

#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"
#include "simulation/EngineTypes.h"

namespace torvane {

namespace platform::engine {
class PhysicsScene;
}

// One visual wheel's spring, on the wheel's mount: a ray down the mount's up axis finds the
// ground, the spring compresses by how near it is, and the wheel spins by how fast its contact
// point moves along the mount's forward. Purely visual: the car's physics has its own springs.
class VisualSuspension final : public platform::engine::ScriptBehaviour {
public:
    // Metres; also the wheel's radius for its spin.
    float springMaxLength = 0.4f;
    float sprintCompressionLimitFactor = 1.0f;
    float springLength = 0.4f;

    // The colliders the ray meets; none finds no ground.
    void SetScene(platform::engine::PhysicsScene* scene) { _scene = scene; }

    // Once per frame, before WheelData.
    void UpdateSuspension();
    // The wheel model's world position and local rotation (spin about x, the mount's yaw).
    void WheelData(Vector3& position, Quaternion& rotation);

    float Compression() const { return _compression; }
    float Rotation() const { return _rotation; }

protected:
    void Start() override;

private:
    platform::engine::PhysicsScene* _scene = nullptr;
    float _rotation = 0.0f;
    float _compression = 0.0f;
    std::array<platform::engine::RaycastHit, 4> _results{};
    Vector3 _velocity;
    Vector3 _prevPos;
    bool _started = false;
};

}  // namespace torvane
