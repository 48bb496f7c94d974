#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace torvane::platform::ui {

// A label: a UTF-8 text with inline tags (TextLayout.h) in the font, laid out in the
// rectangle. The graphic's colour is the text's base colour.
class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    Text(const Text& other);

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    float fontSize() const { return _style.fontSize; }
    void SetFontSize(float size);
    HorizontalAlignment horizontalAlignment() const { return _style.horizontal; }
    VerticalAlignment verticalAlignment() const { return _style.vertical; }
    void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
    bool wordWrap() const { return _style.wordWrap; }
    void SetWordWrap(bool wrap);
    const std::shared_ptr<const Font>& font() const { return _font; }
    void SetFont(std::shared_ptr<const Font> font);

    // The size the text takes without wrapping.
    float preferredWidth();
    float preferredHeight();
    // The layout of the last rebuild.
    const TextLayout& layout() const { return _layout; }

    std::shared_ptr<const render::Texture> mainTexture() const override { return _font ? _font->texture() : nullptr; }
    // Glyphs come from the font's atlas, inline icons from their sprites.
    std::shared_ptr<const render::Texture> TextureOfQuad(std::size_t quad) const override;

protected:
    void PopulateMesh(const Rect& rect, std::vector<UIVertex>& vertices) override;

private:
    std::string _text;
    TextStyle _style;
    std::shared_ptr<const Font> _font = Font::Default();
    TextLayout _layout;
    TextLayout _measure;
    bool _measured = false;
    std::vector<std::shared_ptr<const render::Texture>> _quadTextures;
};

}  // namespace torvane::platform::ui
