#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/math/Vector2.h"
#include "platform/render/PixelImage.h"

namespace torvane::platform::render {

// A picture to draw with. The texture holds its pixels on the CPU; a GL renderer keeps the
// GPU copy and uploads it again whenever the version moves (a font atlas that grew).
class Texture {
public:
    // Smooth is Linear with two smaller levels for drawing well below the picture's own size
    // (text baked large and drawn small keeps its thin strokes).
    enum class Filter { Linear, Nearest, Smooth };

    // The smaller levels a Smooth texture has: halves, then quarters.
    static constexpr int SmoothLevels = 2;

    explicit Texture(PixelImage pixels, Filter filter = Filter::Linear, std::string name = {});

    // Decodes a PNG (or any picture stb_image reads) into RGBA; null with `error` set on
    // pictures it cannot read.
    static std::shared_ptr<Texture> Decode(const std::uint8_t* bytes, std::size_t size, std::string name, std::string& error);
    // A picture from the built-in resources by its path ("ui/sprites/Coin.png").
    static std::shared_ptr<Texture> Load(std::string_view path, std::string& error);

    int width() const { return _pixels.width; }
    int height() const { return _pixels.height; }
    Filter filter() const { return _filter; }
    const std::string& name() const { return _name; }
    const PixelImage& pixels() const { return _pixels; }
    std::uint64_t version() const { return _version; }

    // A point of the texture that is opaque white, when it has one (a font atlas keeps a white
    // block): plain-colour quads can then share its draw calls, sampling white there.
    const std::optional<engine::Vector2>& whiteUv() const { return _whiteUv; }
    void SetWhiteUv(std::optional<engine::Vector2> uv) { _whiteUv = uv; }

    // Changes the pixels; the GPU copy follows on the next draw.
    PixelImage& EditPixels() {
        ++_version;
        return _pixels;
    }

private:
    PixelImage _pixels;
    Filter _filter;
    std::string _name;
    std::uint64_t _version = 1;
    std::optional<engine::Vector2> _whiteUv;
};

}  // namespace torvane::platform::render
