#pragma once

#include <memory>

#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/Suspension.h"

namespace torvane {

// The car object's pose with its box collider and the four wheels that ride on it. The
// collider belongs to the scene; the body moves it with the object.
class CarPhysicalBody final : public ICarPhysicalBody {
public:
    // The wheels in the order rear right, rear left, front right, front left.
    CarPhysicalBody(platform::engine::BoxCollider& collider, std::unique_ptr<Suspension> rearRight, std::unique_ptr<Suspension> rearLeft,
                    std::unique_ptr<Suspension> frontRight, std::unique_ptr<Suspension> frontLeft);
    // The wheels point at the body's kept track.
    CarPhysicalBody(const CarPhysicalBody&) = delete;
    CarPhysicalBody& operator=(const CarPhysicalBody&) = delete;

    Vector3 forward() const override { return _forward; }
    Vector3 up() const override { return _up; }
    Vector3 right() const override { return _right; }
    Matrix4x4 localToWorldMatrix() const override;
    platform::engine::BoxCollider& Collider() const override { return _collider; }
    Quaternion Rotation() const override { return _rotation; }
    void SetRotation(Quaternion rotation) override { Place(_position, rotation); }
    void SyncToRigidBody(const RigidBody& rb) override;
    void SyncToRigidBodyAgain(const RigidBody& rb) override;
    Vector3 CenterOfMass() const override { return _position + CenterOffset(_rotation); }
    void SetCenterOfMass(Vector3 value) override { Place(value - CenterOffset(_rotation), _rotation); }
    Vector3 GroundPosition() const override { return _position; }
    void SetGroundPosition(Vector3 value) override { Place(value, _rotation); }
    Suspension& RearRightSuspension() const override { return *_rearRight; }
    Suspension& RearLeftSuspension() const override { return *_rearLeft; }
    Suspension& FrontRightSuspension() const override { return *_frontRight; }
    Suspension& FrontLeftSuspension() const override { return *_frontLeft; }
    // The track kept around the car for its short rays, the four wheels' and the step's travel.
    platform::engine::PhysicsScene::RayCandidates& Ground() { return _ground; }
    // Asks for what the next step reads: the body, its collider, its wheels and the kept track.
    void PrefetchStepState() const;
    int GetSurfaceId() const override;
    bool IsGrounded() const override;
    bool IsJumping() const override;

private:
    // The box centre as a world direction from the object's origin (rotation and scale).
    Vector3 CenterOffset(Quaternion rotation) const;
    void Place(Vector3 position, Quaternion rotation);

    platform::engine::BoxCollider& _collider;
    std::unique_ptr<Suspension> _rearRight;
    std::unique_ptr<Suspension> _rearLeft;
    std::unique_ptr<Suspension> _frontRight;
    std::unique_ptr<Suspension> _frontLeft;
    Vector3 _position;
    Quaternion _rotation;
    Vector3 _forward = Vector3::Forward();
    Vector3 _up = Vector3::Up();
    Vector3 _right = Vector3::Right();
    // Last: most of its room is empty, and the fields above share the body's first lines.
    platform::engine::PhysicsScene::RayCandidates _ground;
};

}  // namespace torvane
