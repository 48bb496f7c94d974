#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Graphic.h"

namespace torvane::views {

// Sets the alpha of a graphic's corners, keeping its colour: one value per corner of the
// graphic's rectangle, or, for text, a fade from the top to the bottom edge of every quad.
class GradientEffectAlpha final : public platform::ui::BaseMeshEffect {
public:
    std::uint8_t _topLeftColor = 255;
    std::uint8_t _topRightColor = 255;
    std::uint8_t _bottomLeftColor = 255;
    std::uint8_t _bottomRightColor = 255;
    // Each quad fades from the top-left value to the bottom-left value.
    bool _multipleLines = false;

    std::uint8_t TopLeftColor() const { return _topLeftColor; }
    std::uint8_t TopRightColor() const { return _topRightColor; }
    std::uint8_t BottomLeftColor() const { return _bottomLeftColor; }
    std::uint8_t BottomRightColor() const { return _bottomRightColor; }
    // Stored for the next rebuild.
    void SetColors(std::uint8_t topLeft, std::uint8_t topRight, std::uint8_t bottomLeft, std::uint8_t bottomRight);

    void ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) override;
};

}  // namespace torvane::views
