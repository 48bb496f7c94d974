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
    enum class Filter { Linear, Nearest };

    explicit Texture(PixelImage pixels, Filter filter = Filter::Linear, std::string name = {});

    // Decodes a PNG (or any picture stb_image reads) into RGBA; null with `error` set on
    // pictures it cannot read.
    static std::shared_ptr<Texture> Decode(const std::uint8_t* bytes, std::size_t size, std::string name, std::string& error);
    // A picture from the built-in resources by its path ("ui/sprites/Coin.png").
    static std::shared_ptr<Texture> Load(std::string_view path, std::string& error);

    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    Filter filter() const { return filter_; }
    const std::string& name() const { return name_; }
    const PixelImage& pixels() const { return pixels_; }
    std::uint64_t version() const { return version_; }

    // A point of the texture that is opaque white, when it has one (a font atlas keeps a white
    // block): plain-colour quads can then share its draw calls, sampling white there.
    const std::optional<engine::Vector2>& whiteUv() const { return whiteUv_; }
    void SetWhiteUv(std::optional<engine::Vector2> uv) { whiteUv_ = uv; }

    // Changes the pixels; the GPU copy follows on the next draw.
    PixelImage& EditPixels() {
        ++version_;
        return pixels_;
    }

private:
    PixelImage pixels_;
    Filter filter_;
    std::string name_;
    std::uint64_t version_ = 1;
    std::optional<engine::Vector2> whiteUv_;
};

}  // namespace torvane::platform::render
