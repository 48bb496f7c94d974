#pragma once

#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/ui/Graphic.h"

namespace torvane::views {

// Gives every vertex a second uv set from its local position, (position + offset) * tiling,
// for shaders that lay a second texture over the element in its own space.
class SetUv2Effect final : public platform::ui::BaseMeshEffect {
public:
    platform::engine::Vector2 _offset{0.0f, 0.0f};
    platform::engine::Vector2 _tiling{1.0f, 1.0f};

    void ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) override;
};

}  // namespace torvane::views
