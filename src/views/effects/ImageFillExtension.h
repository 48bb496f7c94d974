#pragma once

#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/ui/Graphic.h"

namespace torvane::views {

// Pulls each corner of an image inward by its own offset and crops the texture to match, so
// the picture is cut rather than stretched. No corner leaves the bounds the mesh had.
class ImageFillExtension final : public platform::ui::BaseMeshEffect {
public:
    platform::engine::Vector2 _topLeftOffset;
    platform::engine::Vector2 _topRightOffset;
    platform::engine::Vector2 _bottomLeftOffset;
    platform::engine::Vector2 _bottomRightOffset;

    void ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) override;
};

}  // namespace torvane::views
