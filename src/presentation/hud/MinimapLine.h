#pragma once

#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/ui/Graphic.h"

namespace torvane {

// The minimap's track: a line through points of its object's local space, drawn as one quad
// per segment, `width` units thick and in the graphic's colour.
class MinimapLine final : public platform::ui::Graphic {
public:
    MinimapLine() { raycastTarget = false; }

    void SetPositions(const std::vector<platform::engine::Vector2>& points);
    const std::vector<platform::engine::Vector2>& positions() const { return _points; }
    int positionCount() const { return static_cast<int>(_points.size()); }
    float width() const { return _width; }
    void SetWidth(float width);

protected:
    void PopulateMesh(const platform::ui::Rect& rect, std::vector<platform::ui::UIVertex>& vertices) override;

private:
    std::vector<platform::engine::Vector2> _points;
    float _width = 4.0f;
};

}  // namespace torvane
