#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/Batch2D.h"

namespace torvane::platform::render {

// A view into the scene from its object's Transform: the camera looks along its forward (+Z)
// with its up as up. Enabled cameras draw in order of depth, lowest first, each into its
// viewport rectangle (normalised 0..1 of the target, origin bottom left).
class Camera final : public engine::Behaviour {
public:
    enum class ClearFlags { Color, Depth, Nothing };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ClearFlags clearFlags = ClearFlags::Color;
    engine::Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f;
    engine::Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height

    // From world space to the camera's: the inverse of its pose, with z flipped so that the
    // camera looks down -z as OpenGL expects.
    engine::Matrix4x4 worldToCameraMatrix() const;
    // Perspective projection for a viewport of the given width over height.
    engine::Matrix4x4 ProjectionMatrix(float aspect) const;
    // The viewport in pixels of a target of that size.
    PixelRect PixelViewport(int targetWidth, int targetHeight) const;
    // A world point to pixels of a target of that size (z: distance along the view).
    engine::Vector3 WorldToScreenPoint(engine::Vector3 world, int targetWidth, int targetHeight) const;
};

}  // namespace torvane::platform::render
