/*
 * Turns a camera's pose and lens into matrices and pixel positions. A world point goes through the
 * view matrix, then the projection, then the divide by w, and is last scaled into the pixel
 * viewport. Out-of-range lens values are clamped while computing, and the camera's fields stay as
 * they were set.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Transform.h"
#include "platform/engine/math/MathHelpers.h"

namespace torvane::platform::render {

using engine::Matrix4x4;
using engine::Vector3;

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (worldToCameraOverride) return *worldToCameraOverride;
    // The flip stands on the left, so it acts after the inverse pose: a point 5 ahead has local z
    // 5 and view z -5.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * transform()->worldToLocalMatrix();
}

Matrix4x4 Camera::ProjectionMatrix(float viewportAspect) const {
    if (projectionOverride) return *projectionOverride;
    const float aspect = this->aspect > 0.0f ? this->aspect : viewportAspect;
    // The planes' difference is a divisor below, so far is pushed past near: 0 and 0 become 0.0001
    // and 0.0011.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    // The cotangent of half the angle: 90 degrees gives 1, and 60 gives about 1.73. The clamp
    // keeps the tangent away from 0 and from its pole at 180 degrees.
    const float focal = 1.0f / std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * engine::MathHelpers::Deg2Rad * 0.5f);
    if (orthographic) {
        const float halfHeight = std::max(orthographicSize, 1e-4f);
        const float halfWidth = halfHeight * (aspect > 0.0f ? aspect : 1.0f);
        Matrix4x4 projection;
        projection.m00 = 1.0f / halfWidth;
        projection.m11 = 1.0f / halfHeight;
        projection.m22 = -2.0f / (farPlane - nearPlane);
        projection.m23 = -(farPlane + nearPlane) / (farPlane - nearPlane);
        return projection;
    }
    Matrix4x4 projection = Matrix4x4::Zero();
    projection.m00 = focal / (aspect > 0.0f ? aspect : 1.0f);
    projection.m11 = focal;
    projection.m22 = (farPlane + nearPlane) / (nearPlane - farPlane);
    projection.m23 = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    // Makes clip w the distance ahead, so the divide by w shrinks far things and maps the near
    // plane to -1 and the far plane to 1.
    projection.m32 = -1.0f;
    return projection;
}

PixelRect Camera::PixelViewport(int targetWidth, int targetHeight) const {
    // Edges are rounded, not sizes, so neighbouring views meet without a gap: on a target 101
    // wide, two halves get pixels 0 to 51 and 51 to 101.
    const auto x0 = static_cast<int>(std::lround(std::clamp(rect.x, 0.0f, 1.0f) * static_cast<float>(targetWidth)));
    const auto y0 = static_cast<int>(std::lround(std::clamp(rect.y, 0.0f, 1.0f) * static_cast<float>(targetHeight)));
    const auto x1 = static_cast<int>(std::lround(std::clamp(rect.x + rect.z, 0.0f, 1.0f) * static_cast<float>(targetWidth)));
    const auto y1 = static_cast<int>(std::lround(std::clamp(rect.y + rect.w, 0.0f, 1.0f) * static_cast<float>(targetHeight)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, int targetWidth, int targetHeight) const {
    const PixelRect viewport = PixelViewport(targetWidth, targetHeight);
    const float aspect = viewport.height > 0 ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height) : 1.0f;
    const engine::Vector4 view = worldToCameraMatrix() * engine::Vector4(world.x, world.y, world.z, 1.0f);
    const engine::Vector4 clip = ProjectionMatrix(aspect) * view;
    // Keeps the divide finite for a point level with the camera. A point behind it still gets x
    // and y, so callers must check for a negative z.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {static_cast<float>(viewport.x) + (clip.x / w * 0.5f + 0.5f) * static_cast<float>(viewport.width),
            static_cast<float>(viewport.y) + (clip.y / w * 0.5f + 0.5f) * static_cast<float>(viewport.height), -view.z};
}

}  // namespace torvane::platform::render
