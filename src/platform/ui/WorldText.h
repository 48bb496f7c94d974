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
    const std::string& text() const { return _text; }
    void SetText(std::string text);
    engine::Color color() const { return _style.color; }
    void SetColor(engine::Color color);
    const TextStyle& style() const { return _style; }
    void SetStyle(const TextStyle& style);
    engine::Vector2 size() const { return _size; }
    void SetSize(engine::Vector2 size, float unitSize);
    float unitSize() const { return _unitSize; }

    const TextLayout& layout() const { return _layout; }
    render::MeshRenderer* meshRenderer() const { return _renderer.Get(); }

protected:
    void Awake() override;

private:
    void Rebuild();

    std::string _text;
    TextStyle _style;
    engine::Vector2 _size{200.0f, 50.0f};
    float _unitSize = 0.01f;
    std::shared_ptr<const Font> _font = Font::Default();
    TextLayout _layout;
    std::shared_ptr<render::Mesh> _mesh = std::make_shared<render::Mesh>("WorldText");
    engine::Ref<render::MeshRenderer> _renderer;
};

}  // namespace torvane::platform::ui
