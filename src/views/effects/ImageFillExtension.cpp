/*
 * Moves each vertex by the offset of its quadrant and shifts its texture coordinate in proportion.
 * The triangle stream serves only to measure the position and uv extents; the quads are changed in
 * place. The extents are taken before the first vertex moves, so no result depends on vertex
 * order.
 */
#include "views/effects/ImageFillExtension.h"

#include <algorithm>
#include <limits>

#include "views/effects/TriangleStream.h"

namespace torvane::views {

using platform::ui::UIVertex;

namespace {

// Starts inside out so that the first Add sets both ends; span() means nothing before that, hence
// the early return on an empty stream.
struct Bounds {
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    void Add(float value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    float span() const { return high - low; }
};

}  // namespace

void ImageFillExtension::ModifyMesh(std::vector<UIVertex>& vertices) {
    std::vector<UIVertex> stream;
    QuadsToTriangleStream(vertices, stream);
    if (stream.empty()) return;
    Bounds x, y, u, v;
    for (const UIVertex& vertex : stream) {
        x.Add(vertex.position.x);
        y.Add(vertex.position.y);
        u.Add(vertex.uv0.x);
        v.Add(vertex.uv0.y);
    }
    // Never divide by a zero size: a flat mesh takes no texture offset worth speaking of.
    const float width = std::max(x.span(), 0.001f);
    const float height = std::max(y.span(), 0.001f);
    const float midX = x.low + x.span() * 0.5f;
    const float midY = y.low + y.span() * 0.5f;
    for (UIVertex& vertex : vertices) {
        const bool top = vertex.position.y > midY;
        const bool right = vertex.position.x > midX;
        const platform::engine::Vector2 off =
            top ? (right ? _topRightOffset : _topLeftOffset) : (right ? _bottomRightOffset : _bottomLeftOffset);
        // Turns the offset from position units into uv units: off.x = 20 on a mesh 200 wide with u
        // from 0 to 1 adds 0.1.
        const float newU = std::clamp(off.x * u.span() / width + vertex.uv0.x, u.low, u.high);
        const float newV = std::clamp(off.y * v.span() / height + vertex.uv0.y, v.low, v.high);
        vertex.position.x = std::clamp(vertex.position.x + off.x, x.low, x.high);
        vertex.position.y = std::clamp(vertex.position.y + off.y, y.low, y.high);
        vertex.uv0 = {newU, newV};
    }
}

}  // namespace torvane::views
