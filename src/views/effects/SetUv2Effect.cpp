/*
 * Fills uv1 on a rebuild: x = 30 with offset 20 and tiling 0.01 gives 0.5.
 */
#include "views/effects/SetUv2Effect.h"

namespace torvane::views {

void SetUv2Effect::ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) {
    for (auto& vertex : vertices) {
        vertex.uv1 = {(vertex.position.x + _offset.x) * _tiling.x, (vertex.position.y + _offset.y) * _tiling.y};
    }
}

}  // namespace torvane::views
