#pragma once

#include <string>

namespace torvane::platform::render {

// An offscreen picture to draw into, of a fixed size: colour and depth. A GL renderer keeps
// its framebuffer; the null renderer only remembers the size.
class RenderTarget {
public:
    RenderTarget(int width, int height, std::string name = {})
        : _width(width > 0 ? width : 1), _height(height > 0 ? height : 1), _name(std::move(name)) {}

    int width() const { return _width; }
    int height() const { return _height; }
    const std::string& name() const { return _name; }

private:
    int _width;
    int _height;
    std::string _name;
};

}  // namespace torvane::platform::render
