#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/EngineTypes.h"
#include "simulation/ILayerAssigner.h"

namespace torvane {

// One wheel's spring and damper along a short ray from the wheel straight down the car's up
// axis onto the track. The same call that gives the force decides whether the wheel touches
// the ground and on which kind of surface it stands.
class Suspension {
public:
    // localPosition: the wheel in the car object's space.
    Suspension(platform::engine::PhysicsScene& scene, Vector3 localPosition);
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;

    float springMaxLength = 0.4f;     // m: rest length of the spring and length of the ray
    float springStrengh = 50000.0f;   // N/m; also the cap of the force's magnitude
    float damperStrengh = 100000.0f;  // N per metre of compression change between two steps

    void Setup(const ILayerAssigner& layerAssigner);
    // The track kept around the car, shared by its wheels.
    void ShareGround(platform::engine::PhysicsScene::RayCandidates& ground) { _ground = &ground; }
    // Keeps the shared track around the rays of all the wheels (which share one) at once, so
    // that their rays of this step find it kept: one gathering for the car, not one per wheel.
    static void KeepGroundUnder(std::span<Suspension* const> wheels, Vector3 up);
    // The force of this wheel on the car; up is the car body's up axis at the start of the step.
    Vector3 GetSuspensionForce(Vector3 up);

    bool IsGrounded() const { return _isGrounded; }
    // Surface kind under the wheel at its last contact, 0 to 3.
    int CurrentSurfaceId() const { return _currentSurfaceId; }
    float SpringLength() const { return springLength; }
    // The wheel's world position; it follows the car's body.
    Vector3 Position() const { return _position; }
    Vector3 LocalPosition() const { return _localPosition; }
    void FollowCar(Vector3 carPosition, Quaternion carRotation) { _position = carPosition + carRotation * _localPosition; }

    // Bit 0 when 0 <= u <= 1 and u rounds (half to even) above 0; bit 1 likewise for v.
    static int SurfaceCode(Vector2 textureCoord);

private:
    platform::engine::PhysicsScene& _scene;
    Vector3 _localPosition;
    Vector3 _position;
    bool _isGrounded = false;
    int _currentSurfaceId = 0;
    float _prevCompress = 0.0f;
    float springLength = 0.4f;
    std::array<platform::engine::RaycastHit, 4> _results;
    std::uint32_t _groundMask = 0;
    // The track colliders around the car, kept between steps; none: the ray walks the scene.
    platform::engine::PhysicsScene::RayCandidates* _ground = nullptr;
};

}  // namespace torvane
