#pragma once

#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/ui/Graphic.h"

namespace torvane::views {

// Colours a graphic with a two-colour gradient: top to bottom, or left to right, where the
// gradient can also sweep across the graphic over time. Alpha blends like the other channels.
class CustomGradientEffect final : public platform::ui::BaseMeshEffect {
public:
    enum class Type { Vertical = 0, Horizontal = 1 };

    Type GradientType = Type::Vertical;
    // Subtracted from each vertex's place along the gradient (0..1).
    float Offset = 0.0f;
    platform::engine::Color32 StartColor{255, 255, 255, 255};
    platform::engine::Color32 EndColor{0, 0, 0, 255};
    // Horizontal only: the gradient sweeps right and back, 2 s each way.
    bool AnimateColor = false;

    // Stored for the next rebuild.
    void SetStartColor(platform::engine::Color32 color) { StartColor = color; }
    void SetEndColor(platform::engine::Color32 color) { EndColor = color; }
    // Stored and drawn.
    void SetColors(platform::engine::Color32 start, platform::engine::Color32 end);
    void ForceRedraw() { SetGraphicDirty(); }

    float animationTime() const { return _animationTime; }

    void ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) override;

protected:
    void Update() override;

private:
    void Recolor(std::vector<platform::ui::UIVertex>& vertices);

    float _animationTime = 0.0f;
    float _factor = 1.0f;
    // One list for every gradient: rebuilds run on the main thread, one at a time.
    static std::vector<platform::ui::UIVertex> _tempList;
};

}  // namespace torvane::views
