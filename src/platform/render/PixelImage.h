#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math/Color.h"

namespace torvane::platform::render {

// Pixels in memory: RGBA, four bytes each, rows from the top of the picture down, as image
// files and screens show them.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    PixelImage() = default;
    PixelImage(int width, int height, engine::Color32 fill = {})
        : width(width), height(height), rgba(static_cast<std::size_t>(width * height) * 4) {
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = fill.r;
            rgba[i + 1] = fill.g;
            rgba[i + 2] = fill.b;
            rgba[i + 3] = fill.a;
        }
    }

    bool empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Outside the picture answers clear black.
    engine::Color32 At(int x, int y) const {
        if (!Contains(x, y)) return {};
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    void Set(int x, int y, engine::Color32 colour) {
        if (!Contains(x, y)) return;
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        rgba[i] = colour.r;
        rgba[i + 1] = colour.g;
        rgba[i + 2] = colour.b;
        rgba[i + 3] = colour.a;
    }
};

}  // namespace torvane::platform::render
