#pragma once

#include <array>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/Mesh.h"

namespace torvane::platform::render {

// The six clip planes of a view-projection, in world space. What lies wholly outside one of
// them the GL would clip away in full, so a scene may skip drawing it; the tests are
// conservative (a box near a corner may pass and still be clipped).
class Frustum {
public:
    // A part of the screen in normalised device coordinates, -1 to 1 on each axis.
    struct ScreenArea {
        float minX = -1.0f;
        float minY = -1.0f;
        float maxX = 1.0f;
        float maxY = 1.0f;
    };

    explicit Frustum(const engine::Matrix4x4& viewProjection) : Frustum(viewProjection, ScreenArea{}) {}
    // Only what may show within `area` of the screen.
    Frustum(const engine::Matrix4x4& viewProjection, const ScreenArea& area);

    // Whether any of the mesh's bounds, placed by `model`, may be seen; an empty mesh never is.
    bool MayShow(const Mesh::Bounds& bounds, const engine::Matrix4x4& model) const;
    // Whether any of the world-space box may be seen.
    bool MayShowBox(engine::Vector3 min, engine::Vector3 max) const;
    bool MayShowSphere(engine::Vector3 centre, float radius) const;

private:
    // Normalised: xyz the inward unit normal, w the offset, so that a point's distance is n·p + w.
    std::array<engine::Vector4, 6> _planes;
};

}  // namespace torvane::platform::render
