/*
 * Overwrites each vertex's alpha on a rebuild, chosen by its quadrant around the rectangle's
 * centre or, with `_multipleLines`, by its index within its quad.
 */
#include "views/effects/GradientEffectAlpha.h"

#include "platform/ui/RectTransform.h"

namespace torvane::views {

void GradientEffectAlpha::SetColors(std::uint8_t topLeft, std::uint8_t topRight, std::uint8_t bottomLeft, std::uint8_t bottomRight) {
    _topLeftColor = topLeft;
    _topRightColor = topRight;
    _bottomLeftColor = bottomLeft;
    _bottomRightColor = bottomRight;
}

void GradientEffectAlpha::ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) {
    if (_multipleLines) {
        // Goes by index alone, so the rectangle is not needed and the two right-hand values go
        // unused.
        for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i].color.a = i % 4 < 2 ? _topLeftColor : _bottomLeftColor;
        return;
    }
    // A vertex on the centre line counts as bottom, or left.
    const auto centre = platform::ui::RectTransform::Of(*entity()).rect().center();
    // A vertex takes its quadrant's value whole, with no blend by distance from the centre.
    for (auto& vertex : vertices) {
        const bool right = vertex.position.x > centre.x;
        if (vertex.position.y > centre.y) {
            vertex.color.a = right ? _topRightColor : _topLeftColor;
        } else {
            vertex.color.a = right ? _bottomRightColor : _bottomLeftColor;
        }
    }
}

}  // namespace torvane::views
