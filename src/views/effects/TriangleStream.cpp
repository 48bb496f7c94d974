#include "views/effects/TriangleStream.h"

namespace torvane::views {

using platform::ui::UIVertex;

namespace {

// The two triangles of a quad: (0, 1, 2) and (2, 3, 0).
constexpr std::size_t kTriangleCorners[6] = {0, 1, 2, 2, 3, 0};
// Where each corner of the quad first appears in its six stream vertices.
constexpr std::size_t kCornerInStream[4] = {0, 1, 2, 4};

}  // namespace

void QuadsToTriangleStream(const std::vector<UIVertex>& quads, std::vector<UIVertex>& stream) {
    stream.clear();
    for (std::size_t first = 0; first + 4 <= quads.size(); first += 4) {
        for (const std::size_t corner : kTriangleCorners) stream.push_back(quads[first + corner]);
    }
}

void TriangleStreamToQuads(const std::vector<UIVertex>& stream, std::vector<UIVertex>& quads) {
    quads.clear();
    for (std::size_t first = 0; first + 6 <= stream.size(); first += 6) {
        for (const std::size_t corner : kCornerInStream) quads.push_back(stream[first + corner]);
    }
}

}  // namespace torvane::views
