#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/engine/Debug.h"

namespace torvane::platform::ui {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 1024;
// The atlas's last rows stay opaque white, for plain-colour quads drawn in the same run.
constexpr int kWhiteRows = 4;
constexpr float kBakedSize = 48.0f;
// Texels between glyphs, so that the atlas's quarter-size level still keeps them apart.
constexpr int kGlyphPadding = 2 << render::Texture::SmoothLevels;
// Texels each glyph's quad reaches beyond its ink, so that a stroke drawn thinner than a pixel
// still covers one and shows, filtered, at its share of that pixel.
constexpr int kGlyphMargin = 2;
constexpr char32_t kLatinEnd = 0x180;

struct Range {
    char32_t first;
    char32_t last;
};
constexpr Range kRanges[] = {
    {0x20, 0x7E}, {0xA0, 0x17F}, {0x391, 0x3C9}, {0x400, 0x45F}, {0x2013, 0x2026}, {0x20AC, 0x20AC}, {0x2122, 0x2122},
};

}  // namespace

std::shared_ptr<const Font> Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "The font " + file.string() + " is missing";
        return nullptr;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (bytes.size() < 12 || !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        error = "The font " + file.string() + " is not a TrueType font";
        return nullptr;
    }
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight);
    stbtt_pack_context pack;
    // The packing starts a margin in from the atlas's top-left corner, so every margin lies inside.
    unsigned char* const packed0 = coverage.data() + static_cast<std::size_t>(kGlyphMargin) * kAtlasWidth + kGlyphMargin;
    if (!stbtt_PackBegin(&pack, packed0, kAtlasWidth - kGlyphMargin, kAtlasHeight - kWhiteRows - kGlyphMargin, kAtlasWidth, kGlyphPadding,
                         nullptr)) {
        error = "The font atlas could not be made";
        return nullptr;
    }
    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<stbtt_pack_range> ranges;
    for (const Range& range : kRanges) {
        packed.emplace_back(range.last - range.first + 1);
    }
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        stbtt_pack_range range{};
        range.font_size = kBakedSize;
        range.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
        range.num_chars = static_cast<int>(packed[i].size());
        range.chardata_for_range = packed[i].data();
        ranges.push_back(range);
    }
    const int allPacked = stbtt_PackFontRanges(&pack, bytes.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (!allPacked) engine::Debug::LogWarning("Font " + file.string() + ": some glyphs did not fit the atlas");

    std::shared_ptr<Font> font(new Font());
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakedSize);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->_bakedSize = kBakedSize;
    font->_ascent = static_cast<float>(ascent) * scale;
    font->_descent = static_cast<float>(descent) * scale;
    font->_lineGap = static_cast<float>(lineGap) * scale;
    font->_latin.resize(kLatinEnd);
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        for (std::size_t k = 0; k < packed[i].size(); ++k) {
            const stbtt_packedchar& c = packed[i][k];
            Glyph glyph;
            constexpr float margin = static_cast<float>(kGlyphMargin);
            glyph.drawn = c.x1 > c.x0 && c.y1 > c.y0;
            glyph.left = c.xoff - (glyph.drawn ? margin : 0.0f);
            glyph.right = c.xoff2 + (glyph.drawn ? margin : 0.0f);
            glyph.top = -c.yoff + (glyph.drawn ? margin : 0.0f);
            glyph.bottom = -c.yoff2 - (glyph.drawn ? margin : 0.0f);
            glyph.advance = c.xadvance;
            // Atlas rows run down from the top; uv v runs up from the bottom. The packing's own
            // origin is one margin in; the quad takes one more margin on each side.
            const int x0 = glyph.drawn ? c.x0 : c.x0 + kGlyphMargin;
            const int y0 = glyph.drawn ? c.y0 : c.y0 + kGlyphMargin;
            const int width = glyph.drawn ? c.x1 - c.x0 + 2 * kGlyphMargin : 0;
            const int height = glyph.drawn ? c.y1 - c.y0 + 2 * kGlyphMargin : 0;
            glyph.uv = {static_cast<float>(x0) / kAtlasWidth, 1.0f - static_cast<float>(y0 + height) / kAtlasHeight,
                        static_cast<float>(width) / kAtlasWidth, static_cast<float>(height) / kAtlasHeight};
            const char32_t codePoint = kRanges[i].first + static_cast<char32_t>(k);
            if (codePoint < kLatinEnd) {
                font->_latin[codePoint] = glyph;
            } else {
                font->_others[codePoint] = glyph;
            }
        }
    }
    font->_fallback = font->_latin[U'?'];
    for (std::size_t i = static_cast<std::size_t>(kAtlasWidth) * (kAtlasHeight - kWhiteRows); i < coverage.size(); ++i) coverage[i] = 255;
    render::PixelImage pixels(kAtlasWidth, kAtlasHeight, {255, 255, 255, 0});
    for (std::size_t i = 0; i < coverage.size(); ++i) pixels.rgba[i * 4 + 3] = coverage[i];
    auto texture = std::make_shared<render::Texture>(std::move(pixels), render::Texture::Filter::Smooth, file.filename().string());
    // The middle of the white rows, two texels from any glyph so that filtering reads white only.
    texture->SetWhiteUv(engine::Vector2(0.5f, (static_cast<float>(kWhiteRows) * 0.5f) / kAtlasHeight));
    font->_texture = std::move(texture);
    return font;
}

std::shared_ptr<const Font> Font::Default() {
    static const std::shared_ptr<const Font> font = [] {
        std::string error;
        auto loaded = Load(kDefaultPath, error);
        if (!loaded) engine::Debug::LogError("Texts cannot be drawn: " + error);
        return loaded;
    }();
    return font;
}

const Font::Glyph& Font::Find(char32_t codePoint) const {
    if (codePoint < kLatinEnd) {
        const Glyph& glyph = _latin[codePoint];
        return glyph.advance > 0.0f || codePoint == U' ' ? glyph : _fallback;
    }
    const auto found = _others.find(codePoint);
    return found != _others.end() ? found->second : _fallback;
}

}  // namespace torvane::platform::ui
