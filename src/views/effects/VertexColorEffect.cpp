/*
 * Overwrites vertex colours, alpha included, by index; the empty check also keeps the modulo from
 * dividing by zero.
 */
#include "views/effects/VertexColorEffect.h"

namespace torvane::views {

void VertexColorEffect::ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) {
    if (_colors.empty()) return;
    for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i].color = platform::engine::Color32(_colors[i % _colors.size()]);
}

}  // namespace torvane::views
