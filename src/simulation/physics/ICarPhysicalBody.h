#pragma once

#include "platform/engine/physics/BoxCollider.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class RigidBody;
class Suspension;

// A car's body in the scene: the car object's axes and pose, its box collider and its four
// wheel suspensions.
class ICarPhysicalBody {
public:
    virtual ~ICarPhysicalBody() = default;

    virtual Vector3 forward() const = 0;
    virtual Vector3 up() const = 0;
    virtual Vector3 right() const = 0;
    virtual Matrix4x4 localToWorldMatrix() const = 0;
    virtual platform::engine::BoxCollider& Collider() const = 0;
    virtual Quaternion Rotation() const = 0;
    virtual void SetRotation(Quaternion rotation) = 0;
    // Puts the box's centre on the rigid body's position (with the rotation the object has
    // before the call), then turns the object to the rigid body's orientation.
    virtual void SyncToRigidBody(const RigidBody& rb) = 0;
    // SyncToRigidBody as a second sync right after a first one leaves it: the box's centre put
    // on the position with the rigid body's own orientation.
    virtual void SyncToRigidBodyAgain(const RigidBody& rb) = 0;
    // The world centre of the box.
    virtual Vector3 CenterOfMass() const = 0;
    virtual void SetCenterOfMass(Vector3 value) = 0;
    // The car object's origin.
    virtual Vector3 GroundPosition() const = 0;
    virtual void SetGroundPosition(Vector3 value) = 0;
    virtual Suspension& RearRightSuspension() const = 0;
    virtual Suspension& RearLeftSuspension() const = 0;
    virtual Suspension& FrontRightSuspension() const = 0;
    virtual Suspension& FrontLeftSuspension() const = 0;
    // The smaller surface id of the two rear wheels.
    virtual int GetSurfaceId() const = 0;
    // Both rear wheels on the ground.
    virtual bool IsGrounded() const = 0;
    // No wheel on the ground.
    virtual bool IsJumping() const = 0;
};

}  // namespace torvane
