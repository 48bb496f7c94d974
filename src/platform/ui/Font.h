#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Rect.h"

namespace torvane::platform::ui {

// A TrueType font baked once into a glyph atlas (white, coverage in alpha) with stb_truetype:
// Latin with its supplements, Greek, Cyrillic and common punctuation. Sizes are in the same
// units as the text: a glyph of size S is the baked one scaled by S / bakedSize().
class Font {
public:
    struct Glyph {
        // Relative to the pen on the baseline, y up, in baked pixels.
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float advance = 0.0f;
        Rect uv;
        bool drawn = false;  // false for blanks such as the space
    };

    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Null with `error` naming the file when it is missing or no font.
    static std::shared_ptr<const Font> Load(const std::filesystem::path& file, std::string& error);
    // DejaVu Sans, loaded once; null (reported once) when the system lacks it.
    static std::shared_ptr<const Font> Default();

    // The glyph of a code point; characters the atlas lacks answer the glyph of '?'.
    const Glyph& Find(char32_t codePoint) const;

    float bakedSize() const { return _bakedSize; }
    // Above and below the baseline (descent negative) and the gap between lines, baked pixels.
    float ascent() const { return _ascent; }
    float descent() const { return _descent; }
    float lineGap() const { return _lineGap; }
    const std::shared_ptr<const render::Texture>& texture() const { return _texture; }

private:
    Font() = default;

    float _bakedSize = 48.0f;
    float _ascent = 0.0f;
    float _descent = 0.0f;
    float _lineGap = 0.0f;
    std::vector<Glyph> _latin;  // code points below 0x180, by code point
    std::unordered_map<char32_t, Glyph> _others;
    Glyph _fallback;
    std::shared_ptr<const render::Texture> _texture;
};

}  // namespace torvane::platform::ui
