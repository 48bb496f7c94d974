#include "platform/ui/Text.h"

#include <cmath>

namespace torvane::platform::ui {

Text::Text(const Text& other) : Graphic(other), text_(other.text_), style_(other.style_), font_(other.font_) {}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    measured_ = false;
    SetVerticesDirty();
}

void Text::SetFontSize(float size) {
    if (!std::isfinite(size) || size < 0.0f) return;
    style_.fontSize = size;
    measured_ = false;
    SetVerticesDirty();
}

void Text::SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
    style_.horizontal = horizontal;
    style_.vertical = vertical;
    SetVerticesDirty();
}

void Text::SetWordWrap(bool wrap) {
    style_.wordWrap = wrap;
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<const Font> font) {
    font_ = std::move(font);
    measured_ = false;
    SetVerticesDirty();
}

float Text::preferredWidth() {
    if (!font_) return 0.0f;
    if (!measured_) {
        TextStyle unwrapped = style_;
        unwrapped.wordWrap = false;
        measure_.Layout(*font_, text_, unwrapped, {});
        measured_ = true;
    }
    return measure_.width();
}

float Text::preferredHeight() {
    preferredWidth();
    return font_ ? measure_.height() : 0.0f;
}

std::shared_ptr<const render::Texture> Text::TextureOfQuad(std::size_t quad) const {
    return quad < quadTextures_.size() ? quadTextures_[quad] : mainTexture();
}

void Text::PopulateMesh(const Rect& rect, std::vector<UIVertex>& vertices) {
    quadTextures_.clear();
    if (!font_ || text_.empty()) return;
    TextStyle style = style_;
    style.color = color();
    layout_.Layout(*font_, text_, style, rect);
    for (const TextLayout::Quad& quad : layout_.quads()) {
        AddQuad(vertices, quad.position, quad.uv, quad.color);
        quadTextures_.push_back(quad.sprite ? quad.sprite->texture : font_->texture());
    }
}

}  // namespace torvane::platform::ui
