#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

namespace torvane::platform::ui {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 36.0f;
    engine::Color color = engine::Color::White();
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wordWrap = true;
    // Multiplies the font's own line height.
    float lineSpacing = 1.0f;
};

// Lays out a UTF-8 text with the inline tags the game writes into labels:
//
//   <size=40> <size=+10> <size=-50> <size=70%> ... </size>   absolute, relative or percent size
//   <color=#FF9900> <color=#FF990080> ... </color>          colour (alpha multiplies)
//   <sprite name=SoftCurrency>                              an inline icon from Sprites
//
// and line breaks ("\n"). Tags nest; a closing tag pops the innermost of its kind. Anything
// else in angle brackets is shown as written. Lines wrap at spaces inside the rectangle's
// width when asked (a word longer than the line is cut where it overflows).
class TextLayout {
public:
    struct Quad {
        Rect position;  // local space of the rectangle
        Rect uv;
        engine::Color32 color;
        // Null: a glyph of the font's atlas.
        std::shared_ptr<const Sprite> sprite;
    };

    // Lays `text` out in `rect`; reuses its buffers, so laying out again allocates nothing
    // once they are large enough.
    void Layout(const Font& font, std::string_view text, const TextStyle& style, const Rect& rect);

    const std::vector<Quad>& quads() const { return _quads; }
    // The size the text takes without wrapping: its widest line and all lines' height.
    float width() const { return _width; }
    float height() const { return _height; }
    int lineCount() const { return static_cast<int>(_lines.size()); }

private:
    struct Item {
        float x = 0.0f;
        float advance = 0.0f;
        float size = 0.0f;
        char32_t codePoint = 0;
        engine::Color32 color;
        std::shared_ptr<const Sprite> sprite;
    };
    struct Line {
        std::size_t first = 0;
        std::size_t end = 0;
        float width = 0.0f;
        float maxSize = 0.0f;
    };

    void Parse(const Font& font, std::string_view text, const TextStyle& style);
    void BreakLines(const TextStyle& style, float maxWidth);
    void Place(const Font& font, const TextStyle& style, const Rect& rect);

    std::vector<Item> _items;
    std::vector<Line> _lines;
    std::vector<Quad> _quads;
    std::vector<float> _sizeStack;
    std::vector<engine::Color> _colorStack;
    float _width = 0.0f;
    float _height = 0.0f;
};

}  // namespace torvane::platform::ui
