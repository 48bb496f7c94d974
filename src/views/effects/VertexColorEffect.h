#pragma once

#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/ui/Graphic.h"

namespace torvane::views {

// Colours the vertices in turn from a list: vertex i takes colour i modulo the list's length.
// An empty list leaves the colours as they are.
class VertexColorEffect final : public platform::ui::BaseMeshEffect {
public:
    std::vector<platform::engine::Color> _colors{platform::engine::Color::White()};

    void ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) override;
};

}  // namespace torvane::views
