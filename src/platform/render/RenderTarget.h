#pragma once

#include <string>

namespace torvane::platform::render {

// An offscreen picture to draw into, of a fixed size: colour and a depth that can be read
// as a texture. A GL renderer keeps its framebuffer; the null renderer only remembers the
// size. Half-float colour keeps lights brighter than white for the effects that read them.
class RenderTarget {
public:
    enum class Format { Rgba8, Rgba16F };

    RenderTarget(int width, int height, std::string name = {}, Format format = Format::Rgba8)
        : _width(width > 0 ? width : 1), _height(height > 0 ? height : 1), _name(std::move(name)), _format(format) {}

    int width() const { return _width; }
    int height() const { return _height; }
    const std::string& name() const { return _name; }
    Format format() const { return _format; }

private:
    int _width;
    int _height;
    std::string _name;
    Format _format;
};

}  // namespace torvane::platform::render
