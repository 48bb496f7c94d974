/*
 * Turns tagged text into positioned quads in three passes. Parse makes a flat list of items,
 * characters and inline sprites, with size, colour and advance settled by the tags open at that
 * point. BreakLines groups the items into lines and sets their x, and Place aligns the lines in
 * the rectangle and emits the quads. The passes share _items and _lines and depend on that order;
 * BreakLines also reads the base size that Parse leaves at the bottom of _sizeStack.
 */
#include "platform/ui/TextLayout.h"

#include "platform/engine/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace torvane::platform::ui {

namespace {

constexpr char32_t kNewLine = U'\n';

// The whole text must be a finite number, so "12px" is refused. std::from_chars takes a leading
// minus but no plus.
bool ParseFloat(std::string_view text, float& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes #RRGGBB or #RRGGBBAA, with or without double quotes; without the last pair alpha stays
// 255. "#FF8000" gives 255, 128, 0, 255. The colour is left alone on failure.
bool ParseColor(std::string_view text, engine::Color& color) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t c = 0; c < (text.size() - 1) / 2; ++c) {
        const int high = HexDigit(text[1 + c * 2]);
        const int low = HexDigit(text[2 + c * 2]);
        if (high < 0 || low < 0) return false;
        channels[c] = static_cast<std::uint8_t>(high * 16 + low);
    }
    color = engine::Color32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

}  // namespace

void TextLayout::Layout(const Font& font, std::string_view text, const TextStyle& style, const Rect& rect) {
    Parse(font, text, style);
    // The unwrapped size first: what layouts ask as the preferred size.
    BreakLines(style, 0.0f);
    _width = 0.0f;
    _height = 0.0f;
    // Line height for a text size of 1; multiplied by a line's largest size it gives that line's
    // height.
    const float lineFactor = (font.ascent() - font.descent() + font.lineGap()) / font.bakedSize() * style.lineSpacing;
    for (const Line& line : _lines) {
        _width = std::max(_width, line.width);
        _height += line.maxSize * lineFactor;
    }
    // Breaks again just when the text is too wide. _width and _height keep the unwrapped size, and
    // a width of 0 or less means no wrapping.
    if (style.wordWrap && rect.width > 0.0f && _width > rect.width) BreakLines(style, rect.width);
    Place(font, style, rect);
}

void TextLayout::Parse(const Font& font, std::string_view text, const TextStyle& style) {
    _items.clear();
    // The first entry is the style's own and is not popped, so a stray closing tag does nothing
    // and back() has something to read.
    _sizeStack.assign(1, std::max(style.fontSize, 0.0f));
    _colorStack.assign(1, style.color);
    const float toSize = 1.0f / font.bakedSize();
    std::size_t i = 0;
    while (i < text.size()) {
        // A '<' without a closing '>', or with a tag that is not understood, falls through and is
        // laid out as ordinary text.
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool understood = true;
                if (tag == "/size") {
                    if (_sizeStack.size() > 1) _sizeStack.pop_back();
                } else if (tag == "/color") {
                    if (_colorStack.size() > 1) _colorStack.pop_back();
                } else if (tag.starts_with("size=")) {
                    std::string_view value = tag.substr(5);
                    const float current = _sizeStack.back();
                    float number = 0.0f;
                    if (value.ends_with('%') && ParseFloat(value.substr(0, value.size() - 1), number)) {
                        // At a current size of 20, "size=150%" gives 30. The result builds on the
                        // enclosing tag's size, not on the style's.
                        _sizeStack.push_back(std::max(0.0f, current * number / 100.0f));
                    } else if (!value.empty() && (value[0] == '+' || value[0] == '-') &&
                               ParseFloat(value.substr(value[0] == '+' ? 1 : 0), number)) {
                        // The plus was cut off because ParseFloat refuses it, while the minus
                        // stays as the sign. At size 20, "+4" gives 24 and "-30" stops at 1.
                        _sizeStack.push_back(std::max(1.0f, current + number));
                    } else if (ParseFloat(value, number)) {
                        _sizeStack.push_back(std::max(0.0f, number));
                    } else {
                        understood = false;
                    }
                } else if (tag.starts_with("color=")) {
                    engine::Color color;
                    understood = ParseColor(tag.substr(6), color);
                    // The tag's alpha is scaled by the style's, so fading the label fades its
                    // coloured parts too.
                    if (understood) _colorStack.push_back(color * engine::Color(1.0f, 1.0f, 1.0f, style.color.a));
                } else if (tag.starts_with("sprite name=")) {
                    std::string_view name = tag.substr(12);
                    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
                    Item item;
                    item.size = _sizeStack.back();
                    item.sprite = Sprites::Find(name);
                    // The icon stands as tall as the font's ascent, as wide as its proportions say.
                    const float height = font.ascent() * toSize * item.size;
                    // An unknown sprite leaves a square gap. Having no sprite and a space as its
                    // code point, it also breaks lines as a space does.
                    item.advance = height * (item.sprite ? item.sprite->aspect() : 1.0f);
                    item.codePoint = U' ';
                    // The icon keeps its own colours and takes just the alpha of the current text
                    // colour.
                    item.color = engine::Color32(engine::Color(1.0f, 1.0f, 1.0f, _colorStack.back().a));
                    _items.push_back(std::move(item));
                } else {
                    understood = false;
                }
                if (understood) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Moves i past the character it reads, which is what advances the loop here.
        const char32_t codePoint = engine::NextCodePoint(text, i);
        Item item;
        item.codePoint = codePoint;
        item.size = _sizeStack.back();
        item.color = engine::Color32(_colorStack.back());
        if (codePoint != kNewLine) item.advance = font.Find(codePoint).advance * toSize * item.size;
        _items.push_back(std::move(item));
    }
}

void TextLayout::BreakLines(const TextStyle& style, float maxWidth) {
    _lines.clear();
    Line line;
    float x = 0.0f;
    std::size_t lastSpace = SIZE_MAX;
    // Closes the line at end and starts another at next. Passing next = end + 1 drops the item
    // between them, a newline or the space at a break, from both lines.
    const auto finish = [&](std::size_t end, std::size_t next) {
        line.end = end;
        line.width = 0.0f;
        line.maxSize = 0.0f;
        for (std::size_t k = line.first; k < line.end; ++k) {
            line.maxSize = std::max(line.maxSize, _items[k].size);
            // Trailing spaces do not widen the line, so centred and right-aligned text is placed
            // by its last visible item.
            if (_items[k].codePoint != U' ' || _items[k].sprite) line.width = _items[k].x + _items[k].advance;
        }
        // An empty line borrows the size of the item after it, or the base size at the end of the
        // text, so blank lines keep a height.
        if (line.maxSize == 0.0f) line.maxSize = next < _items.size() ? _items[next].size : _sizeStack.front();
        if (line.maxSize == 0.0f) line.maxSize = style.fontSize;
        _lines.push_back(line);
        line = Line();
        line.first = next;
        x = 0.0f;
        lastSpace = SIZE_MAX;
    };
    for (std::size_t k = 0; k < _items.size(); ++k) {
        Item& item = _items[k];
        if (item.codePoint == kNewLine && !item.sprite) {
            finish(k, k + 1);
            continue;
        }
        // A space may hang over the edge instead of wrapping. The test against line.first leaves
        // at least one item on a line, however narrow the width.
        const bool wraps = maxWidth > 0.0f && x + item.advance > maxWidth && k > line.first && !(item.codePoint == U' ' && !item.sprite);
        if (wraps) {
            if (lastSpace != SIZE_MAX && lastSpace > line.first) {
                // Carry the word after the last space to the next line.
                finish(lastSpace, lastSpace + 1);
                // With advances of 10 and a limit of 45, "ab cdef" overflows at d: the line ends
                // before the space, c moves from x = 30 to 0, and d follows at 10.
                for (std::size_t m = line.first; m < k; ++m) {
                    _items[m].x = x;
                    x += _items[m].advance;
                }
            } else {
                finish(k, k);
            }
        }
        if (item.codePoint == U' ' && !item.sprite) lastSpace = k;
        item.x = x;
        x += item.advance;
    }
    // Closes the last line. Empty text thus still has one line, with a width of 0 and the height
    // of the base size.
    finish(_items.size(), _items.size());
}

void TextLayout::Place(const Font& font, const TextStyle& style, const Rect& rect) {
    _quads.clear();
    const float toSize = 1.0f / font.bakedSize();
    const float lineFactor = (font.ascent() - font.descent() + font.lineGap()) * toSize * style.lineSpacing;
    float total = 0.0f;
    // Summed again because _height describes the unwrapped lines.
    for (const Line& line : _lines) total += line.maxSize * lineFactor;
    float top = rect.y + rect.height;
    // The y axis runs up. For a rectangle from 0 to 100 and a total of 40, top is 70, leaving 30
    // above and 30 below.
    if (style.vertical == VerticalAlignment::Middle) top = rect.y + (rect.height + total) * 0.5f;
    if (style.vertical == VerticalAlignment::Bottom) top = rect.y + total;
    for (const Line& line : _lines) {
        // The largest size on the line sets the baseline, so smaller text beside it stands on the
        // same one.
        const float baseline = top - line.maxSize * font.ascent() * toSize;
        float left = rect.x;
        if (style.horizontal == HorizontalAlignment::Center) left = rect.x + (rect.width - line.width) * 0.5f;
        if (style.horizontal == HorizontalAlignment::Right) left = rect.x + rect.width - line.width;
        for (std::size_t k = line.first; k < line.end; ++k) {
            const Item& item = _items[k];
            const float pen = left + item.x;
            if (item.sprite) {
                const float height = font.ascent() * toSize * item.size;
                // Lowers or raises the icon by half the font's descent, scaled to its size,
                // relative to the baseline.
                _quads.push_back({{pen, baseline + font.descent() * toSize * item.size * 0.5f, item.advance, height},
                                  item.sprite->uv,
                                  item.color,
                                  item.sprite});
                continue;
            }
            if (item.codePoint == kNewLine) continue;
            const Font::Glyph& glyph = font.Find(item.codePoint);
            // Glyphs with nothing to draw get no quad; their advance is already in the x of the
            // items after them.
            if (!glyph.drawn) continue;
            const float scale = toSize * item.size;
            _quads.push_back({{pen + glyph.left * scale, baseline + glyph.bottom * scale, (glyph.right - glyph.left) * scale,
                               (glyph.top - glyph.bottom) * scale},
                              glyph.uv,
                              item.color,
                              nullptr});
        }
        top -= line.maxSize * lineFactor;
    }
}

}  // namespace torvane::platform::ui
