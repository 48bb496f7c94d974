/*
 * Holds a label's text and style and turns them into quads when the mesh is rebuilt. Setters mark
 * the vertices dirty, and those that affect the unwrapped size also drop the cached measurement.
 * Measuring uses a layout of its own, so asking for a preferred size leaves the drawn layout
 * alone.
 */
#include "platform/ui/Text.h"

#include <cmath>

namespace torvane::platform::ui {

// The layouts and the measured flag start fresh, so the copy measures for itself.
Text::Text(const Text& other) : Graphic(other), _text(other._text), _style(other._style), _font(other._font) {}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _measured = false;
    SetVerticesDirty();
}

void Text::SetFontSize(float size) {
    if (!std::isfinite(size) || size < 0.0f) return;
    _style.fontSize = size;
    _measured = false;
    SetVerticesDirty();
}

// The measurement stays valid, since neither alignment nor wrapping enters the unwrapped size.
void Text::SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
    _style.horizontal = horizontal;
    _style.vertical = vertical;
    SetVerticesDirty();
}

void Text::SetWordWrap(bool wrap) {
    _style.wordWrap = wrap;
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<const Font> font) {
    _font = std::move(font);
    _measured = false;
    SetVerticesDirty();
}

float Text::preferredWidth() {
    if (!_font) return 0.0f;
    if (!_measured) {
        TextStyle unwrapped = _style;
        unwrapped.wordWrap = false;
        _measure.Layout(*_font, _text, unwrapped, {});
        _measured = true;
    }
    return _measure.width();
}

float Text::preferredHeight() {
    // Called for its effect of filling _measure.
    preferredWidth();
    return _font ? _measure.height() : 0.0f;
}

std::shared_ptr<const render::Texture> Text::TextureOfQuad(std::size_t quad) const {
    return quad < _quadTextures.size() ? _quadTextures[quad] : mainTexture();
}

void Text::PopulateMesh(const Rect& rect, std::vector<UIVertex>& vertices) {
    // Cleared before the early return, so an emptied label keeps no textures from its last mesh.
    _quadTextures.clear();
    if (!_font || _text.empty()) return;
    TextStyle style = _style;
    style.color = color();
    _layout.Layout(*_font, _text, style, rect);
    for (const TextLayout::Quad& quad : _layout.quads()) {
        AddQuad(vertices, quad.position, quad.uv, quad.color);
        // One entry per added quad, in the same order, is what lets TextureOfQuad look up by quad
        // index.
        _quadTextures.push_back(quad.sprite ? quad.sprite->texture : _font->texture());
    }
}

}  // namespace torvane::platform::ui
