#pragma once

#include <memory>
#include <optional>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/Batch2D.h"
#include "platform/render/RenderTarget.h"

namespace torvane::platform::render {

// A view into the scene from its object's Transform: the camera looks along its forward (+Z)
// with its up as up. Enabled cameras draw in order of depth, lowest first, each into its
// viewport rectangle (normalised 0..1 of the target, origin bottom left).
class Camera final : public engine::Behaviour {
public:
    enum class ClearFlags { Color, Depth, Nothing };
    // Preview cameras show a scene in a menu; reflection cameras draw a mirror's view.
    enum class CameraType { Game, Preview, Reflection };
    // What the pipeline makes for this camera besides its picture.
    struct PipelineSettings {
        bool requiresDepthTexture = true;
        bool requiresOpaqueTexture = false;
        bool renderShadows = true;
    };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ClearFlags clearFlags = ClearFlags::Color;
    engine::Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f;
    engine::Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, metres
    // Width over height; 0 takes the viewport's.
    float aspect = 0.0f;
    // Layers drawn, one bit per layer.
    unsigned cullingMask = ~0u;
    CameraType cameraType = CameraType::Game;
    PipelineSettings pipeline;
    // Draws into this target instead of the frame, over all of it.
    std::shared_ptr<RenderTarget> targetTexture;
    // Matrices set by hand replace the ones made from the pose and the lens.
    std::optional<engine::Matrix4x4> worldToCameraOverride;
    std::optional<engine::Matrix4x4> projectionOverride;

    // From world space to the camera's: the inverse of its pose, with z flipped so that the
    // camera looks down -z as OpenGL expects.
    engine::Matrix4x4 worldToCameraMatrix() const;
    // The projection for a viewport of the given width over height (the camera's own aspect
    // when it has one).
    engine::Matrix4x4 ProjectionMatrix(float aspect) const;
    // The viewport in pixels of a target of that size.
    PixelRect PixelViewport(int targetWidth, int targetHeight) const;
    // A world point to pixels of a target of that size (z: distance along the view).
    engine::Vector3 WorldToScreenPoint(engine::Vector3 world, int targetWidth, int targetHeight) const;
};

}  // namespace torvane::platform::render
