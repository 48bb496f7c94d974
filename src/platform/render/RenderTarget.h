#pragma once

#include <string>

namespace torvane::platform::render {

// An offscreen picture to draw into, of a fixed size: colour and depth. A GL renderer keeps
// its framebuffer; the null renderer only remembers the size.
class RenderTarget {
public:
    RenderTarget(int width, int height, std::string name = {})
        : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), name_(std::move(name)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }

private:
    int width_;
    int height_;
    std::string name_;
};

}  // namespace torvane::platform::render
