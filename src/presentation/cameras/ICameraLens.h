#pragma once

#include "platform/engine/core/Component.h"

namespace torvane {

// What a gameplay camera sets on the engine camera of its object besides the transform: the
// vertical field of view and the aspect. The render layer's camera adapts to it; CameraLens
// keeps the values where nothing draws.
class ICameraLens : public platform::engine::Component {
public:
    // Vertical, degrees.
    virtual float fieldOfView() const = 0;
    virtual void SetFieldOfView(float degrees) = 0;
    // Width over height.
    virtual float aspect() const = 0;
    virtual void SetAspect(float aspect) = 0;

protected:
    ICameraLens() = default;
};

class CameraLens final : public ICameraLens {
public:
    float fieldOfView() const override { return _fieldOfView; }
    void SetFieldOfView(float degrees) override { _fieldOfView = degrees; }
    float aspect() const override { return _aspect; }
    void SetAspect(float aspect) override { _aspect = aspect; }

private:
    float _fieldOfView = 60.0f;
    float _aspect = 16.0f / 9.0f;
};

}  // namespace torvane
