#pragma once

#include "simulation/EngineTypes.h"

namespace torvane {

// Keeps a car's up axis inside a cone around world up.
class ToppleClampAssist {
public:
    explicit ToppleClampAssist(float halfOpenAngleDegrees);

    // The rotation that turns `other` toward `reference` onto the cone's surface; the identity
    // inside the cone. axisFallback serves when the two point exactly apart.
    Quaternion GetClampingRotation(Vector3 reference, Vector3 other, Vector3 axisFallback) const;

private:
    float _halfOpenAngleDegrees;
    float _referenceCos;
};

}  // namespace torvane
