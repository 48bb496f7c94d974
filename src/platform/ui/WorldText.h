#pragma once

#include <memory>
#include <string>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextLayout.h"

namespace torvane::platform::ui {

// A text label in the 3D world, laid out as a UI label is (same font, same inline tags) and
// drawn by the object's mesh renderer with the font's atlas: glyph quads in the object's XY
// plane, x right and y up, read from -Z (by a camera looking along +Z), the box of `size`
// text units centred on the object and `unitSize` world units per text unit. The mesh is
// rebuilt only when the text or its look changes. Inline icons are not drawn.
class WorldText final : public engine::Behaviour {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    engine::Color color() const { return style_.color; }
    void SetColor(engine::Color color);
    const TextStyle& style() const { return style_; }
    void SetStyle(const TextStyle& style);
    engine::Vector2 size() const { return size_; }
    void SetSize(engine::Vector2 size, float unitSize);
    float unitSize() const { return unitSize_; }

    const TextLayout& layout() const { return layout_; }
    render::MeshRenderer* meshRenderer() const { return renderer_.Get(); }

protected:
    void Awake() override;

private:
    void Rebuild();

    std::string text_;
    TextStyle style_;
    engine::Vector2 size_{200.0f, 50.0f};
    float unitSize_ = 0.01f;
    std::shared_ptr<const Font> font_ = Font::Default();
    TextLayout layout_;
    std::shared_ptr<render::Mesh> mesh_ = std::make_shared<render::Mesh>("WorldText");
    engine::Ref<render::MeshRenderer> renderer_;
};

}  // namespace torvane::platform::ui
