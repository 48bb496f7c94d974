#pragma once

#include "simulation/EngineTypes.h"

namespace torvane {

// A pose of the car between physics steps, from which its visual interpolates.
struct TransformData {
    float Time = 0.0f;  // s of the engine's fixed-step clock
    Vector3 Position;   // the body's ground position
    Quaternion Rotation;
};

// How a car takes part in the match, set when it is created.
struct NetworkData {
    bool IsServer = false;
    bool InputPrediction = false;
    bool EnableInputBuffer = false;
};

struct PhysicsData {
    bool IgnoreCarToCarCollision = false;
};

// How strongly a follower is pulled toward its remote car and what distance counts as an error.
struct InterpolationErrorInfo {
    float InterpolationFactor = 0.0f;          // 1/s
    float InterpolationErrorDist = 0.0f;       // m
    float InterpolationCollisionTimer = 0.0f;  // s left of the after-collision tuning
};

}  // namespace torvane
