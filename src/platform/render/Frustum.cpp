#include "platform/render/Frustum.h"

#include <cmath>

namespace torvane::platform::render {

using engine::Vector3;
using engine::Vector4;

Frustum::Frustum(const engine::Matrix4x4& viewProjection, const ScreenArea& area) {
    // A point is inside while minX·w <= x <= maxX·w (and so for y) and -w <= z <= w in clip
    // space: each plane is a sum of the rows.
    const Vector4 x = viewProjection.GetRow(0);
    const Vector4 y = viewProjection.GetRow(1);
    const Vector4 z = viewProjection.GetRow(2);
    const Vector4 w = viewProjection.GetRow(3);
    const Vector4 planes[6] = {x - w * area.minX, w * area.maxX - x, y - w * area.minY, w * area.maxY - y, w + z, w - z};
    for (int i = 0; i < 6; ++i) {
        const Vector4& plane = planes[i];
        const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
        // A degenerate plane (a singular matrix) culls nothing.
        _planes[static_cast<std::size_t>(i)] = length > 0.0f ? plane / length : Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

bool Frustum::MayShow(const Mesh::Bounds& bounds, const engine::Matrix4x4& model) const {
    if (bounds.empty) return false;
    // The world box around the placed box: its centre moved, its half size through |M|.
    const Vector3 centre = model.MultiplyPoint3x4((bounds.min + bounds.max) * 0.5f);
    const Vector3 half = (bounds.max - bounds.min) * 0.5f;
    const Vector3 extent(std::abs(model.m00) * half.x + std::abs(model.m01) * half.y + std::abs(model.m02) * half.z,
                         std::abs(model.m10) * half.x + std::abs(model.m11) * half.y + std::abs(model.m12) * half.z,
                         std::abs(model.m20) * half.x + std::abs(model.m21) * half.y + std::abs(model.m22) * half.z);
    return MayShowBox(centre - extent, centre + extent);
}

bool Frustum::MayShowBox(Vector3 min, Vector3 max) const {
    for (const Vector4& plane : _planes) {
        // The box's corner furthest along the plane's normal.
        const Vector3 far(plane.x >= 0.0f ? max.x : min.x, plane.y >= 0.0f ? max.y : min.y, plane.z >= 0.0f ? max.z : min.z);
        if (plane.x * far.x + plane.y * far.y + plane.z * far.z + plane.w < 0.0f) return false;
    }
    return true;
}

bool Frustum::MayShowSphere(Vector3 centre, float radius) const {
    for (const Vector4& plane : _planes) {
        if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w < -radius) return false;
    }
    return true;
}

}  // namespace torvane::platform::render
