#pragma once

#include <cstring>

#include "simulation/EngineTypes.h"
#include "simulation/physics/Matrix3x3.h"

namespace torvane {

// A car's own motion state; one per car, shared by reference by the car's physics objects.
// Orientation is kept as Euler angles in degrees (z about Z, then x about X, then y about Y);
// the angular velocity holds the rates of those angles in rad/s.
class RigidBody {
public:
    // size: width x, height y and depth z of the car's box, in metres.
    RigidBody(Vector3 position, Quaternion rotation, float mass, Vector3 size);

    Vector3 position;             // m, centre of mass
    Vector3 velocity;             // m/s
    Vector3 linearAcceleration;   // m/s², of the last step
    Vector3 eulerAngles;          // degrees: x pitch, y yaw, z roll
    Vector3 angularVelocity;      // rad/s, rate of each Euler angle
    Vector3 angularAcceleration;  // rad/s², of the last step
    float forwardSpeed = 0.0f;    // m/s along the body's forward axis, refreshed each step
    float lateralSpeed = 0.0f;    // m/s along the body's right axis, refreshed each step
    // Axes are the car's own: m11 about right (X), m22 about up (Y), m33 about forward (Z).
    const Matrix3x3 inertiaMatrix;
    const Matrix3x3 inverseInertiaMatrix;

    // Kept for the angles it was made from: a step asks for it again after moving the car only.
    Quaternion orientation() const {
        if (std::memcmp(&eulerAngles, &_orientationAngles, sizeof eulerAngles) != 0) {
            _orientation = Quaternion::Euler(eulerAngles);
            _orientationAngles = eulerAngles;
        }
        return _orientation;
    }

    // The tensor of a solid box.
    static Matrix3x3 CalculateInertiaTensorMatrix(float mass, float width, float height, float depth);

    // Copies the pose, velocities and accelerations; speeds and matrices stay.
    void Set(const RigidBody& to);
    // Respawn: the pose given, everything moving zero.
    void Reset(Vector3 position, Quaternion rotation);
    // Moves toward `to`: vectors by factor, the orientation by twice the factor.
    void Lerp(const RigidBody& to, float factor);

private:
    mutable Vector3 _orientationAngles;
    mutable Quaternion _orientation;
};

}  // namespace torvane
