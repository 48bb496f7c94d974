/*
 * Builds a car's motion state and copies, resets or blends it. Euler angles are the stored
 * orientation, and the quaternion is a cache derived from them. So these methods write only
 * eulerAngles, and the next orientation() call notices the change.
 */
#include "simulation/physics/RigidBody.h"

namespace torvane {

// The inverse is taken from inertiaMatrix, so that member must stay declared before
// inverseInertiaMatrix.
RigidBody::RigidBody(Vector3 position, Quaternion rotation, float mass, Vector3 size)
    : position(position),
      eulerAngles(rotation.EulerAngles()),
      inertiaMatrix(CalculateInertiaTensorMatrix(mass, size.x, size.y, size.z)),
      inverseInertiaMatrix(inertiaMatrix.Inverse()),
      _orientationAngles(eulerAngles),
      _orientation(Quaternion::Euler(eulerAngles)) {}

Matrix3x3 RigidBody::CalculateInertiaTensorMatrix(float mass, float width, float height, float depth) {
    // One twelfth of the mass, as for a solid box: 1200 kg gives k = 100, and a box 2 wide, 1 high
    // and 4 deep gets 1700, 2000 and 500 on the diagonal.
    const float k = mass * 0.083333336f;
    Matrix3x3 tensor;
    tensor.m11() = k * (height * height + depth * depth);
    tensor.m22() = k * (width * width + depth * depth);
    tensor.m33() = k * (width * width + height * height);
    return tensor;
}

void RigidBody::Set(const RigidBody& to) {
    position = to.position;
    velocity = to.velocity;
    linearAcceleration = to.linearAcceleration;
    eulerAngles = to.eulerAngles;
    angularVelocity = to.angularVelocity;
    angularAcceleration = to.angularAcceleration;
}

void RigidBody::Reset(Vector3 newPosition, Quaternion rotation) {
    position = newPosition;
    velocity = Vector3::Zero();
    linearAcceleration = Vector3::Zero();
    angularVelocity = Vector3::Zero();
    angularAcceleration = Vector3::Zero();
    eulerAngles = rotation.EulerAngles();
    forwardSpeed = 0.0f;
    lateralSpeed = 0.0f;
}

void RigidBody::Lerp(const RigidBody& to, float factor) {
    position = Vector3::Lerp(position, to.position, factor);
    velocity = Vector3::Lerp(velocity, to.velocity, factor);
    linearAcceleration = Vector3::Lerp(linearAcceleration, to.linearAcceleration, factor);
    // At factor 0.5 the orientation already reaches the target while the vectors are halfway.
    eulerAngles = Quaternion::Slerp(orientation(), to.orientation(), 2.0f * factor).EulerAngles();
    angularVelocity = Vector3::Lerp(angularVelocity, to.angularVelocity, factor);
    angularAcceleration = Vector3::Lerp(angularAcceleration, to.angularAcceleration, factor);
}

}  // namespace torvane
