/*
 * Recolours a mesh by vertex position on every rebuild. The quads are expanded to a triangle
 * stream in the shared scratch list, coloured there and collapsed back into the caller's vector.
 * While animating, Update marks the graphic dirty each frame and the rebuild that follows moves
 * the sweep on, so the clock advances with rebuilds, not on its own.
 */
#include "views/effects/CustomGradientEffect.h"

#include <algorithm>
#include <limits>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "views/effects/TriangleStream.h"

namespace torvane::views {

using platform::engine::Color32;
using platform::ui::UIVertex;

std::vector<UIVertex> CustomGradientEffect::_tempList;

namespace {

// The lowest coordinate of the vertices along one axis and 1 / (max - min). Vertices all on one
// line have no span: they all stand at the gradient's left or bottom end.
template <class Axis>
std::pair<float, float> Span(const std::vector<UIVertex>& vertices, Axis axis) {
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (const UIVertex& vertex : vertices) {
        low = std::min(low, axis(vertex));
        high = std::max(high, axis(vertex));
    }
    // Coordinates from -50 to 150 give {-50, 0.005}, so a vertex at 50 lands at (50 + 50) * 0.005
    // = 0.5.
    return {low, high > low ? 1.0f / (high - low) : 0.0f};
}

}  // namespace

void CustomGradientEffect::SetColors(Color32 start, Color32 end) {
    StartColor = start;
    EndColor = end;
    SetGraphicDirty();
}

void CustomGradientEffect::Update() {
    if (AnimateColor) SetGraphicDirty();
}

void CustomGradientEffect::ModifyMesh(std::vector<UIVertex>& vertices) {
    if (!isActiveAndEnabled()) return;
    QuadsToTriangleStream(vertices, _tempList);
    Recolor(_tempList);
    TriangleStreamToQuads(_tempList, vertices);
}

void CustomGradientEffect::Recolor(std::vector<UIVertex>& vertices) {
    if (vertices.empty()) return;
    // Tests the time the last rebuild left, so the sweep can overshoot an end by one step before
    // it turns.
    if (_animationTime > 1.0f || _animationTime < 0.0f) _factor = -_factor;
    _animationTime += platform::engine::Time::deltaTime() * _factor * 0.5f;

    switch (GradientType) {
        case Type::Horizontal: {
            const auto [minX, inverse] = Span(vertices, [](const UIVertex& v) { return v.position.x; });
            for (UIVertex& vertex : vertices) {
                float t = (vertex.position.x - minX) * inverse - Offset;
                if (AnimateColor) {
                    t += _animationTime;
                    // Past 1 the gradient runs back: t = 1.25 is a quarter of the way from
                    // EndColor to StartColor. Both branches meet at EndColor when t is 1.
                    vertex.color = t > 1.0f ? Color32::Lerp(EndColor, StartColor, t - 1.0f) : Color32::Lerp(StartColor, EndColor, t);
                } else {
                    vertex.color = Color32::Lerp(StartColor, EndColor, t);
                }
            }
            break;
        }
        case Type::Vertical: {
            const auto [minY, inverse] = Span(vertices, [](const UIVertex& v) { return v.position.y; });
            for (UIVertex& vertex : vertices) {
                const float t = (vertex.position.y - minY) * inverse - Offset;
                // The ends are swapped because t = 0 is the lowest y, the bottom edge, which takes
                // EndColor.
                vertex.color = Color32::Lerp(EndColor, StartColor, t);
            }
            break;
        }
    }
}

}  // namespace torvane::views
