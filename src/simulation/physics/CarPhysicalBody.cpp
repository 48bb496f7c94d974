/*
 * Keeps the pose of the car object and carries its collider and wheels along. The pose is that of
 * the object's origin, while the rigid body's position is the box centre, so the two are converted
 * with CenterOffset. Pose changes go through Place, which keeps the axes, collider and wheels in
 * agreement. The ground queries combine what the individual wheels report.
 */
#include "simulation/physics/CarPhysicalBody.h"

#include "platform/engine/core/Prefetch.h"
#include "simulation/physics/RigidBody.h"

namespace torvane {

CarPhysicalBody::CarPhysicalBody(platform::engine::BoxCollider& collider, std::unique_ptr<Suspension> rearRight,
                                 std::unique_ptr<Suspension> rearLeft, std::unique_ptr<Suspension> frontRight,
                                 std::unique_ptr<Suspension> frontLeft)
    : _collider(collider),
      _rearRight(std::move(rearRight)),
      _rearLeft(std::move(rearLeft)),
      _frontRight(std::move(frontRight)),
      _frontLeft(std::move(frontLeft)),
      _position(collider.Position()),
      _rotation(collider.Rotation()) {
    // All four pointers must be set, as they are used unchecked here and later.
    for (Suspension* wheel : {_rearRight.get(), _rearLeft.get(), _frontRight.get(), _frontLeft.get()}) wheel->ShareGround(_ground);
    Place(_position, _rotation);
}

Matrix4x4 CarPhysicalBody::localToWorldMatrix() const { return Matrix4x4::TRS(_position, _rotation, _collider.Scale()); }

void CarPhysicalBody::SyncToRigidBody(const RigidBody& rb) { Place(rb.position - CenterOffset(_rotation), rb.orientation()); }

// Takes the offset from the new rotation, so CenterOfMass() then equals rb.position apart from
// rounding.
void CarPhysicalBody::SyncToRigidBodyAgain(const RigidBody& rb) {
    const Quaternion rotation = rb.orientation();
    Place(rb.position - CenterOffset(rotation), rotation);
}

// With the rear wheels on surfaces 2 and 5 the car counts as on 2; the front wheels have no say.
int CarPhysicalBody::GetSurfaceId() const { return MathHelpers::Min(_rearRight->CurrentSurfaceId(), _rearLeft->CurrentSurfaceId()); }

// Not the opposite of IsJumping: a car touching with its front wheels alone, or with one rear
// wheel, is neither grounded nor jumping.
bool CarPhysicalBody::IsGrounded() const { return _rearRight->IsGrounded() && _rearLeft->IsGrounded(); }

bool CarPhysicalBody::IsJumping() const {
    return !_rearRight->IsGrounded() && !_rearLeft->IsGrounded() && !_frontRight->IsGrounded() && !_frontLeft->IsGrounded();
}

void CarPhysicalBody::PrefetchStepState() const {
    // The length is the distance from the object's start to _ground, so a field declared after
    // _ground would not be covered.
    platform::engine::PrefetchBytes(
        this, static_cast<std::size_t>(reinterpret_cast<const char*>(&_ground) - reinterpret_cast<const char*>(this)));
    platform::engine::Prefetch(_collider);
    for (const Suspension* wheel : {_rearRight.get(), _rearLeft.get(), _frontRight.get(), _frontLeft.get()})
        platform::engine::Prefetch(*wheel);
    _ground.Prefetch();
}

// Scale comes before rotation. With a centre of (0, 0.5, 0), scale 1 and no rotation, a rigid body
// at height 2 puts the origin at height 1.5.
Vector3 CarPhysicalBody::CenterOffset(Quaternion rotation) const {
    return rotation * Vector3::Scale(_collider.Scale(), _collider.Center());
}

void CarPhysicalBody::Place(Vector3 position, Quaternion rotation) {
    _position = position;
    _rotation = rotation;
    _forward = rotation * Vector3::Forward();
    _up = rotation * Vector3::Up();
    _right = rotation * Vector3::Right();
    _collider.SetPose(position, rotation);
    for (Suspension* wheel : {_rearRight.get(), _rearLeft.get(), _frontRight.get(), _frontLeft.get()}) {
        wheel->FollowCar(position, rotation);
    }
}

}  // namespace torvane
